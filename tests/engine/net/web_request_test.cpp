#include "engine/net/web_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

#include "engine/core/scene.h"
#include "engine/net/test_http_server.h"
#include "engine/net/test_png.h"
#include "engine/net/web_request_system.h"
#include "scene_fixture.h"

namespace engine {
namespace {

using testing_support::EncodePng;
using testing_support::HttpReply;
using testing_support::TestHttpServer;
using namespace std::chrono_literals;

class Owner : public Component {};

class WebRequestTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        // Loopback is never sent through a proxy the machine may configure.
        setenv("no_proxy", "127.0.0.1", 1);
        SceneFixture::SetUp();
        AddSystem();
    }

    void AddSystem() {
        system = &eng().AddSystem<WebRequestSystem>();
        system->SetAllowPlainHttp(true);
    }

    Owner& MakeOwner() { return scene().CreateGameObject("owner").AddComponent<Owner>(); }

    // One request through an owner component; the response once it arrived.
    std::optional<WebResponse> Fetch(const std::string& url,
                                     const WebRequestOptions& options = {}) {
        std::optional<WebResponse> got;
        system->Get(
            url, Ref<Component>(MakeOwner()), [&](WebResponse r) { got = std::move(r); }, options);
        EXPECT_FALSE(got) << "answered from inside Get";
        StepUntil([&] { return got.has_value(); });
        return got;
    }

    TestHttpServer server;
    WebRequestSystem* system = nullptr;
};

TEST_F(WebRequestTest, DeliversTheAnswerOnTheMainThreadInALaterFrame) {
    server.Route("/hello", {200, "hello world"});
    std::optional<WebResponse> got;
    std::thread::id deliveredOn;
    system->Get(server.Url("/hello"), Ref<Component>(MakeOwner()), [&](WebResponse r) {
        deliveredOn = std::this_thread::get_id();
        got = std::move(r);
    });
    EXPECT_FALSE(got);
    EXPECT_EQ(system->pendingCount(), 1u);
    const std::optional<int> frames = StepUntil([&] { return got.has_value(); });
    ASSERT_TRUE(frames);
    EXPECT_GE(*frames, 1);
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    EXPECT_EQ(got->result, WebRequestResult::Success);
    EXPECT_EQ(got->responseCode, 200);
    EXPECT_EQ(got->body, "hello world");
    EXPECT_EQ(got->error, "");
    EXPECT_EQ(system->pendingCount(), 0u);
    EXPECT_EQ(server.RequestedPaths(), std::vector<std::string>{"/hello"});
}

TEST_F(WebRequestTest, EveryKindOfBadAnswerEndsAsAFailureWithItsReason) {
    using Mode = HttpReply::Mode;
    struct Case {
        const char* name;
        HttpReply reply;
        std::function<void(WebRequestOptions&)> options;
        WebRequestResult result;
        long status;
        const char* errorHas;
        std::string body;
    };
    const std::string bigBody(5000, 'x');
    const auto limitBody = [](WebRequestOptions& o) { o.maxBodyBytes = 1000; };
    const auto image = [](WebRequestOptions& o) {
        o.decodeImage = true;
        o.imageLimits = {32, 32};
    };
    const Case cases[] = {
        {"404 with a body",
         {404, "nothing here"},
         {},
         WebRequestResult::ProtocolError,
         404,
         "HTTP error 404",
         "nothing here"},
        {"500", {500, "boom"}, {}, WebRequestResult::ProtocolError, 500, "HTTP error 500", "boom"},
        {"never answers",
         {200, "", Mode::NeverAnswer},
         [](WebRequestOptions& o) { o.totalTimeout = 300ms; },
         WebRequestResult::ConnectionError,
         0,
         "timed out",
         ""},
        {"body over the limit, announced",
         {200, bigBody},
         limitBody,
         WebRequestResult::ConnectionError,
         200,
         "larger than the 1000 bytes allowed",
         ""},
        {"body over the limit, unannounced",
         {200, bigBody, Mode::NoContentLength},
         limitBody,
         WebRequestResult::ConnectionError,
         200,
         "larger than the 1000 bytes allowed",
         ""},
        {"an error page over the limit",
         {404, bigBody},
         limitBody,
         WebRequestResult::ConnectionError,
         404,
         "larger than",
         ""},
        {"not HTTP", {200, "", Mode::Garbage}, {}, WebRequestResult::ConnectionError, 0, "", ""},
        {"closed without a byte",
         {200, "", Mode::CloseAtOnce},
         {},
         WebRequestResult::ConnectionError,
         0,
         "",
         ""},
        {"redirect to a local file",
         {302, "", Mode::Normal, {"Location: file:///etc/passwd"}},
         {},
         WebRequestResult::ConnectionError,
         302,
         "",
         ""},
        {"not an image",
         {200, "<html>hello</html>"},
         image,
         WebRequestResult::DataProcessingError,
         200,
         "not an image",
         "<html>hello</html>"},
        {"image with too many pixels",
         {200, EncodePng(64, 8, 3), Mode::Normal, {}, "image/png"},
         image,
         WebRequestResult::DataProcessingError,
         200,
         "64x8 pixels is larger than the 32x32",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/") + std::to_string(&c - cases);
        server.Route(path, c.reply);
        WebRequestOptions options;
        if (c.options)
            c.options(options);
        const std::optional<WebResponse> got = Fetch(server.Url(path), options);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->result, c.result);
        EXPECT_FALSE(got->ok());
        EXPECT_EQ(got->responseCode, c.status);
        EXPECT_FALSE(got->error.empty());
        EXPECT_NE(got->error.find(c.errorHas), std::string::npos) << got->error;
        if (c.result != WebRequestResult::DataProcessingError || !c.body.empty()) {
            EXPECT_EQ(got->body, c.body);
        }
        EXPECT_EQ(got->texture, nullptr);
    }
    EXPECT_EQ(system->pendingCount(), 0u);
}

TEST_F(WebRequestTest, DecodesAnImageOffTheMainThread) {
    server.Route("/face.png", {200, EncodePng(5, 3, 3), HttpReply::Mode::Normal, {}, "image/png"});
    WebRequestOptions options;
    options.decodeImage = true;
    const std::optional<WebResponse> got = Fetch(server.Url("/face.png"), options);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->result, WebRequestResult::Success) << got->error;
    ASSERT_NE(got->texture, nullptr);
    EXPECT_EQ(got->texture->width(), 5);
    EXPECT_EQ(got->texture->height(), 3);
    // Pixel (4, 2): channel c = (4 * 7 + 2 * 13 + c * 50) % 256; alpha filled in opaque.
    const uint8_t* p = &got->texture->pixels()[(2 * 5 + 4) * 4];
    EXPECT_EQ(p[0], 54);
    EXPECT_EQ(p[1], 104);
    EXPECT_EQ(p[2], 154);
    EXPECT_EQ(p[3], 255);
}

TEST_F(WebRequestTest, RefusesEverythingButHttpsUnlessPlainHttpIsOn) {
    struct Case {
        std::string url;
        bool allowPlainHttp;
    };
    const Case cases[] = {
        {server.Url("/x"), false},
        {"file:///etc/passwd", true},
        {"ftp://127.0.0.1:" + std::to_string(server.port()) + "/x", true},
        {"127.0.0.1:" + std::to_string(server.port()) + "/x", true},
        {"", true},
        {"gopher://127.0.0.1/\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        system->SetAllowPlainHttp(c.allowPlainHttp);
        const std::optional<WebResponse> got = Fetch(c.url);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->result, WebRequestResult::ConnectionError);
        EXPECT_NE(got->error.find("only https addresses are fetched"), std::string::npos)
            << got->error;
        EXPECT_EQ(got->error.find('\n'), std::string::npos);
    }
    EXPECT_TRUE(server.RequestedPaths().empty());
    EXPECT_EQ(system->workerLoad(), 0u);
}

TEST_F(WebRequestTest, AnOwnerThatGoesCancelsTheTransferAndItsCallback) {
    server.Route("/silent", {200, "", HttpReply::Mode::NeverAnswer});
    WebRequestOptions slow;
    slow.totalTimeout = 60s;
    bool called = false;

    // Owned by a component, destroyed at the end of a frame.
    Owner& owner = MakeOwner();
    system->Get(
        server.Url("/silent"), Ref<Component>(owner), [&](WebResponse) { called = true; }, slow);
    ASSERT_TRUE(StepUntil([&] { return server.RequestedPaths().size() == 1; }));
    Destroy(&owner.gameObject());
    StepFrames(1);
    EXPECT_EQ(system->pendingCount(), 0u);
    // Long before its time-out, the worker lets it go.
    EXPECT_TRUE(StepUntil([&] { return system->workerLoad() == 0; }, 5000ms));

    // Owned through a token.
    auto token = std::make_shared<int>(0);
    system->Get(
        server.Url("/silent"), std::weak_ptr<const void>(token),
        [&](WebResponse) { called = true; }, slow);
    ASSERT_TRUE(StepUntil([&] { return server.RequestedPaths().size() == 2; }));
    token.reset();
    EXPECT_TRUE(StepUntil([&] { return system->workerLoad() == 0; }, 5000ms));

    // Cancelled by id.
    const auto id = system->Get(
        server.Url("/silent"), Ref<Component>(MakeOwner()), [&](WebResponse) { called = true; },
        slow);
    ASSERT_TRUE(StepUntil([&] { return server.RequestedPaths().size() == 3; }));
    system->Cancel(id);
    EXPECT_TRUE(StepUntil([&] { return system->workerLoad() == 0; }, 5000ms));

    EXPECT_FALSE(called);
    EXPECT_EQ(system->pendingCount(), 0u);
}

TEST_F(WebRequestTest, AnOwnerDestroyedWhileItsAnswerWaitsGetsNoCallback) {
    server.Route("/hello", {200, "hello"});
    bool called = false;
    Owner& owner = MakeOwner();
    system->Get(server.Url("/hello"), Ref<Component>(owner), [&](WebResponse) { called = true; });
    // The answer is in before any frame runs; the owner goes at once.
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (system->workerLoad() != 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    scene().DestroyImmediate(owner.gameObject());
    StepFrames(2);
    EXPECT_FALSE(called);
    EXPECT_EQ(system->pendingCount(), 0u);
}

TEST_F(WebRequestTest, ShuttingDownWithTransfersInFlightIsPromptAndCallsNothing) {
    server.Route("/silent", {200, "", HttpReply::Mode::NeverAnswer});
    WebRequestOptions slow;
    slow.totalTimeout = 60s;
    bool called = false;
    for (int i = 0; i < 3; ++i)
        system->Get(
            server.Url("/silent"), Ref<Component>(MakeOwner()), [&](WebResponse) { called = true; },
            slow);
    ASSERT_TRUE(StepUntil([&] { return server.RequestedPaths().size() == 3; }));
    const auto start = std::chrono::steady_clock::now();
    _engine.reset();
    // A functional bound, not a speed figure: far below the transfers' own time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    EXPECT_FALSE(called);
    MakeEngine();
}

TEST_F(WebRequestTest, RequestObjectsArePolledAndAbortWhenDropped) {
    server.Route("/hello", {200, "hello"});
    server.Route("/silent", {200, "", HttpReply::Mode::NeverAnswer});

    auto request = WebRequest::Get(server.Url("/hello"));
    request->SendWebRequest();
    EXPECT_FALSE(request->isDone());
    ASSERT_TRUE(StepUntil([&] { return request->isDone(); }));
    EXPECT_EQ(request->result(), WebRequestResult::Success);
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->text(), "hello");

    WebRequestOptions slow;
    slow.totalTimeout = 60s;
    auto silent = WebRequest::Get(server.Url("/silent"), slow);
    silent->SendWebRequest();
    ASSERT_TRUE(StepUntil([&] { return server.RequestedPaths().size() == 2; }));
    silent.reset();
    EXPECT_TRUE(StepUntil([&] { return system->workerLoad() == 0; }, 5000ms));

    auto aborted = WebRequest::Get(server.Url("/silent"), slow);
    aborted->SendWebRequest();
    aborted->Abort();
    EXPECT_TRUE(aborted->isDone());
    EXPECT_EQ(aborted->result(), WebRequestResult::ConnectionError);
    EXPECT_TRUE(StepUntil([&] { return system->workerLoad() == 0; }, 5000ms));
    EXPECT_EQ(system->pendingCount(), 0u);
}

TEST_F(WebRequestTest, ManyRequestsAndCallbacksThatStartMoreAllArrive) {
    server.RoutePrefix("/n/", {200, "ok"});
    int answered = 0;
    Owner& owner = MakeOwner();
    for (int i = 0; i < 12; ++i) {
        system->Get(server.Url("/n/" + std::to_string(i)), Ref<Component>(owner),
                    [&, i](WebResponse r) {
                        EXPECT_EQ(r.body, "ok");
                        ++answered;
                        // A callback may start another request.
                        if (i % 3 == 0)
                            system->Get(server.Url("/n/again"), Ref<Component>(owner),
                                        [&](WebResponse again) {
                                            EXPECT_TRUE(again.ok());
                                            ++answered;
                                        });
                    });
    }
    EXPECT_TRUE(StepUntil([&] { return answered == 16; }));
    EXPECT_EQ(system->pendingCount(), 0u);
}

TEST(TextForLog, KeepsOneReadableLineOfBoundedLength) {
    struct Case {
        std::string in;
        size_t max;
        std::string out;
    };
    const Case cases[] = {
        {"plain text", 300, "plain text"},
        {"two\nlines\r\tand a tab", 300, "two lines  and a tab"},
        {std::string("nul\0byte", 8), 300, "nul byte"},
        {"caf\xc3\xa9 \xe2\x82\xac", 300, "caf\xc3\xa9 \xe2\x82\xac"},
        {"bad \xff\xfe utf8 \xc3", 300, "bad ?? utf8 ?"},
        {"overlong \xc0\xaf and surrogate \xed\xa0\x80", 300, "overlong ?? and surrogate ???"},
        {"abcdefgh", 5, "abcde..."},
        {"\xc3\xa9\xc3\xa9\xc3\xa9", 3, "\xc3\xa9..."},
        {"", 300, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextForLog(c.in, c.max), c.out) << c.in;
}

}  // namespace
}  // namespace engine
