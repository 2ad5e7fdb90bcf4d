/*
 * Checks how fake player profiles get a number, gender, name and portrait, against a local HTTP
 * server instead of a real portrait service. The fixture builds a scene with a web request system
 * and one manager, and points the manager at the server. A profile comes back at once without its
 * sprite, and stepping frames later lets the download fill in the profile and, when given, a UI
 * image. The name source, base address and current manager instance are static, so tests set and
 * clear them with care.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/net/test_http_server.h"
#include "engine/net/test_png.h"
#include "engine/net/web_request_system.h"
#include "engine/ui/image.h"
#include "scene_fixture.h"
#include "utils/fake_profile_names.h"
#include "utils/fake_profile_settings.h"
#include "utils/fake_profiles_manager.h"

namespace utils {
namespace {

using testing_support::EncodePng;
using testing_support::HttpReply;
using namespace std::chrono_literals;

// Puts the requested index into the name, so a test can tell exactly which index was asked for:
// 107 gives "name#107".
std::string NameAt(int index) {
    return "name#" + std::to_string(index);
}

// Fixture with a live server and a manager aimed at it. The order in SetUp matters: the proxy
// exemption is in the environment before the web system exists, and the name source is plugged in
// before a profile is made.
class FakeProfileTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        setenv("no_proxy", "127.0.0.1", 1);
        SceneFixture::SetUp();
        web = &eng().AddSystem<engine::WebRequestSystem>();
        // The test server is reached over plain http, which the web system refuses while this
        // switch is off.
        web->SetAllowPlainHttp(true);
        FakeProfileNames::SetSource(&NameAt);
        manager = &scene().CreateGameObject("profiles").AddComponent<FakeProfilesManager>();
        // Replaces the address that the manager took from the settings when it was created, so
        // requests go to the local server.
        manager->portraitBaseAddress = server.Base();
    }
    // The name source is static and would outlive the fixture. A later test expects the numbered
    // placeholders that appear when no source is set.
    void TearDown() override { FakeProfileNames::SetSource({}); }

    engine::Image& MakeImage() {
        return scene().CreateGameObject("portrait").AddComponent<engine::Image>();
    }

    // Steps until the worker holds nothing and the routine has had a frame to finish.
    void Settle() {
        // A failed ASSERT here returns only from this helper; the calling test carries on with its
        // own checks.
        ASSERT_TRUE(StepUntil([&] { return web->workerLoad() == 0; }));
        StepFrames(2);
    }

    testing_support::TestHttpServer server;
    // Neither pointer owns its object. The scene can destroy the manager during a test, after
    // which `manager` dangles and must not be used.
    engine::WebRequestSystem* web = nullptr;
    FakeProfilesManager* manager = nullptr;
};

// Pins the numbering rule: Init picks a start from 1 to 99, and further profiles advance by 1 to
// 4, modulo 100. Twenty seeds are tried so that the outcome does not hang on one lucky sequence.
TEST_F(FakeProfileTest, ProfilesStepOneToFourPortraitsAndTakeTheNameOfTheirGender) {
    EXPECT_EQ(FakeProfilesManager::Instance(), manager);
    // Without Init the first profile is portrait 0.
    EXPECT_EQ(manager->GetRandomProfile()->ID, 0);

    std::set<int> genders;
    bool wrapped = false;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        engine::Random::InitState(seed);
        manager->Init();
        const int start = manager->profileIndex();
        ASSERT_GE(start, 1);
        ASSERT_LE(start, 99);
        int previous = -1;
        for (int i = 0; i < 60; ++i) {
            const std::shared_ptr<PlayerProfile> p = manager->GetRandomProfile();
            if (i == 0) {
                EXPECT_EQ(p->ID, start);
            }
            if (previous >= 0) {
                // Adding 100 before the modulo keeps the step positive across the wrap: from 98 to
                // 1 gives (1 - 98 + 100) % 100 = 3. A repeated portrait would give 0 and fail.
                const int step = (p->ID - previous + 100) % 100;
                EXPECT_GE(step, 1);
                EXPECT_LE(step, 4);
                wrapped |= p->ID < previous;
            }
            ASSERT_TRUE(p->gender == 0 || p->gender == 1);
            // The name list has two halves: gender 0 uses indices 0 to 99 and gender 1 uses 100 to
            // 199. Portrait 7 thus takes name 7 or name 107.
            EXPECT_EQ(p->pseudo, NameAt(p->ID + 100 * p->gender));
            EXPECT_EQ(p->image, nullptr);
            genders.insert(p->gender);
            previous = p->ID;
        }
    }
    // These two are gathered over the whole run, because a single seed need not show a wrap or
    // both genders.
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(genders.size(), 2u);
}

TEST_F(FakeProfileTest, PortraitAddressesFollowGenderAndNumber) {
    FakeProfileSettings::SetPortraitBaseAddress("https://portraits.example");
    FakeProfilesManager& fresh =
        scene().CreateGameObject("more").AddComponent<FakeProfilesManager>();
    // Changing the setting after the component was added must not move `fresh`: the base address
    // is taken once, at creation, and not looked up per request.
    FakeProfileSettings::SetPortraitBaseAddress("");
    EXPECT_EQ(fresh.portraitBaseAddress, "https://portraits.example");
    // The newest manager takes over as the instance, although the fixture's manager still exists.
    EXPECT_EQ(FakeProfilesManager::Instance(), &fresh);

    struct Case {
        int gender, id;
        const char* address;
    };
    const Case cases[] = {
        {0, 7, "https://portraits.example/api/portraits/med/women/7.jpg"},
        {1, 7, "https://portraits.example/api/portraits/med/men/7.jpg"},
        {0, 0, "https://portraits.example/api/portraits/med/women/0.jpg"},
        {1, 99, "https://portraits.example/api/portraits/med/men/99.jpg"},
    };
    // Gender picks the folder, 0 for women and 1 for men, and the number goes in without padding.
    // The cases include both ends of the range, 0 and 99.
    for (const Case& c : cases) {
        PlayerProfile p;
        p.gender = c.gender;
        p.ID = c.id;
        EXPECT_EQ(fresh.PortraitAddress(p), c.address);
    }
}

TEST_F(FakeProfileTest, APortraitArrivesLaterWhileTheFramesKeepRunning) {
    // The body is PNG data labelled as JPEG. The test still expects a sprite, so decoding must go
    // by the bytes and not by the declared content type.
    HttpReply face(200, EncodePng(8, 6, 3), HttpReply::Mode::Normal, {}, "image/jpeg");
    face.delay = 150ms;
    server.RoutePrefix("/api/portraits/med/", face);
    manager->Init();
    engine::Image& shown = MakeImage();
    // Opened before the request starts, so it would catch a line from any stage of the download.
    // It supplies the failure message below and the final check that success is silent.
    engine::LogCapture log;

    const std::shared_ptr<PlayerProfile> profile =
        manager->GenerateProfile(engine::Ref<engine::Image>(shown));
    EXPECT_EQ(profile->image, nullptr);  // returned at once
    // The result is the number of frames stepped, or empty if the condition never came true.
    const std::optional<int> frames = StepUntil([&] { return profile->image != nullptr; });
    ASSERT_TRUE(frames) << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_GT(*frames, 2);  // the game kept stepping while the server took its time

    const engine::Sprite& sprite = *profile->image;
    // The sprite covers the whole 8 by 6 texture, with its pivot in the centre.
    EXPECT_EQ(sprite.rect, engine::Vector4(0.0f, 0.0f, 8.0f, 6.0f));
    EXPECT_EQ(sprite.pivot, engine::Vector2(0.5f, 0.5f));
    ASSERT_NE(sprite.texture, nullptr);
    EXPECT_EQ(sprite.texture->width(), 8);
    // Image and profile share one sprite object; the download does not build a second one.
    EXPECT_EQ(shown.sprite(), profile->image);
    // Comparing the complete list also proves that just one request was sent. The path is built
    // from the profile because its gender and number are not fixed here.
    EXPECT_EQ(server.RequestedPaths(),
              std::vector<std::string>{"/api/portraits/med/" +
                                       std::string(profile->gender ? "men" : "women") + "/" +
                                       std::to_string(profile->ID) + ".jpg"});
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(FakeProfileTest, TheProfileGetsItsSpriteWithoutAUiImageOrWhenTheImageWentFirst) {
    server.RoutePrefix("/api/", {200, EncodePng(4, 4, 4)});
    const std::shared_ptr<PlayerProfile> bare = manager->GenerateProfile();
    engine::Image& shown = MakeImage();
    const std::shared_ptr<PlayerProfile> orphan =
        manager->GenerateProfile(engine::Ref<engine::Image>(shown));
    // No frame has been stepped since the request, so the image is gone before the answer can be
    // delivered. The routine must notice that through its Ref and still fill in the profile.
    scene().DestroyImmediate(shown.gameObject());
    ASSERT_TRUE(StepUntil([&] { return bare->image && orphan->image; }));
    EXPECT_EQ(bare->image->texture->width(), 4);
    EXPECT_EQ(orphan->image->texture->width(), 4);
}

// Shared contract for failures: a single Info line, no line breaks, fewer than 500 characters, and
// both the profile and the shown image left as they were.
TEST_F(FakeProfileTest, AFailedDownloadWritesOneLineAndChangesNothing) {
    using Mode = HttpReply::Mode;
    struct Case {
        const char* name;
        HttpReply reply;
        std::function<void()> setup;
        std::string line;  // the whole line, or its start when `prefixOnly`
        bool prefixOnly;
    };
    const std::string big(5000, 'x');
    // Some expected lines carry a rule. Control characters in a quoted body become one space each,
    // so "\r\n\x01" ends as three spaces. An oversized body is not quoted. The 1500x2 image has
    // only 3000 pixels but is refused for its width, so the 1024 limit holds per side.
    const Case cases[] = {
        {"404 with a body", {404, "no such face"}, {}, "HTTP error 404: no such face", false},
        {"not an image", {200, "hello"}, {}, "not an image (unknown image type): hello", false},
        {"a body of many lines",
         {500, "line one\nline two\r\n\x01"},
         {},
         "HTTP error 500: line one line two   ",
         false},
        {"never answers",
         {200, "", Mode::NeverAnswer},
         [this] { manager->requestOptions.totalTimeout = 300ms; },
         "Operation timed out",
         true},
        {"too big",
         {200, big},
         [this] { manager->requestOptions.maxBodyBytes = 1000; },
         "the response body is larger than the 1000 bytes allowed: ",
         false},
        {"too many pixels",
         {200, EncodePng(1500, 2, 1)},
         {},
         "image of 1500x2 pixels is larger than the 1024x1024 allowed: ",
         true},
        {"plain http while it is off",
         {200, EncodePng(2, 2, 3)},
         [this] { web->SetAllowPlainHttp(false); },
         "refused '",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case's setup may shorten the time-out, lower the body limit or switch plain http off.
        // Both are restored first, or one case would leak into the next.
        manager->requestOptions = FakeProfilesManager::DefaultPortraitOptions();
        web->SetAllowPlainHttp(true);
        if (c.setup)
            c.setup();
        // The server lives through the whole loop, so registering the same prefix again has to
        // replace the reply of the case before.
        server.RoutePrefix("/api/", c.reply);
        engine::Image& shown = MakeImage();
        // A marker sprite without a texture; the last check of the loop compares against it to
        // prove that the image was not touched.
        const auto before = engine::Sprite::FromTexture(nullptr, "before");
        shown.SetSprite(before);
        engine::LogCapture log;

        const std::shared_ptr<PlayerProfile> profile =
            manager->GenerateProfile(engine::Ref<engine::Image>(shown));
        ASSERT_TRUE(StepUntil([&] { return !log.lines().empty(); }));
        // Extra frames give a second, unwanted line the chance to appear before the lines are
        // counted.
        StepFrames(3);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Info);
        const std::string& line = log.lines()[0].text;
        if (c.prefixOnly) {
            // rfind with position 0 can only match at the start, so this is a "starts with" test.
            EXPECT_EQ(line.rfind(c.line, 0), 0u) << line;
        } else {
            EXPECT_EQ(line, c.line);
        }
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_LT(line.size(), 500u);
        EXPECT_EQ(profile->image, nullptr);
        EXPECT_EQ(shown.sprite(), before);
    }
}

TEST_F(FakeProfileTest, AManagerDeactivatedOrDestroyedMidDownloadDeliversNothing) {
    // Without Init the first profile is portrait 0, of either gender, so both of its paths hang.
    // The next profile is 1 to 4 steps further on and falls through to the prefix route, which
    // does answer.
    server.Route("/api/portraits/med/women/0.jpg", {200, "", HttpReply::Mode::NeverAnswer});
    server.Route("/api/portraits/med/men/0.jpg", {200, "", HttpReply::Mode::NeverAnswer});
    server.RoutePrefix("/api/", {200, EncodePng(2, 2, 3)});
    // Long enough that the time-out cannot be what ends the transfer.
    manager->requestOptions.totalTimeout = 60s;
    engine::LogCapture log;

    // Deactivated while the server keeps it waiting: the transfer is let go long before its
    // time-out, and reactivating does not bring it back.
    const std::shared_ptr<PlayerProfile> waiting = manager->GenerateProfile();
    // Waits until the request has reached the server, so deactivation hits a transfer in progress
    // and not one still queued.
    ASSERT_TRUE(StepUntil([&] { return server.RequestedPaths().size() == 1; }));
    manager->gameObject().SetActive(false);
    Settle();
    manager->gameObject().SetActive(true);
    StepFrames(3);
    EXPECT_EQ(waiting->image, nullptr);

    // Destroyed with its answer on the way.
    const std::shared_ptr<PlayerProfile> answered = manager->GenerateProfile();
    scene().DestroyImmediate(manager->gameObject());
    Settle();
    EXPECT_EQ(answered->image, nullptr);
    // Destroying the manager clears the static instance instead of leaving it pointing at a dead
    // object. Giving up on a download logs nothing either.
    EXPECT_EQ(FakeProfilesManager::Instance(), nullptr);
    EXPECT_EQ(log.lines().size(), 0u);
}

// Configure returns an empty string on success and an error text otherwise. An address passed as
// the second argument wins over the one in the file.
TEST_F(FakeProfileTest, TheBaseAddressComesFromTheCommandLineOrTheServicesFile) {
    const std::string shipped =
        std::string(TA_ASSETS_DIR) + "/" + FakeProfileSettings::kServicesFile;
    EXPECT_EQ(FakeProfileSettings::Configure(shipped, std::nullopt), "");
    EXPECT_EQ(FakeProfileSettings::PortraitBaseAddress().rfind("https://", 0), 0u);

    // The trailing slash is dropped, because portrait paths are appended with a leading slash of
    // their own.
    EXPECT_EQ(FakeProfileSettings::Configure(shipped, "http://127.0.0.1:8080/"), "");
    EXPECT_EQ(FakeProfileSettings::PortraitBaseAddress(), "http://127.0.0.1:8080");

    // Errors name their source and leave the address alone.
    const std::string bad = FakeProfileSettings::Configure(shipped, "ftp://example.org");
    EXPECT_EQ(bad.rfind("--portrait-base: ", 0), 0u) << bad;
    const std::string missing = FakeProfileSettings::Configure("no/such/services.json", {});
    EXPECT_EQ(missing.rfind("no/such/services.json", 0), 0u) << missing;
    EXPECT_EQ(FakeProfileSettings::PortraitBaseAddress(), "http://127.0.0.1:8080");
    // The address is static; it is cleared so that later tests do not start from this one.
    FakeProfileSettings::SetPortraitBaseAddress("");
}

// Runs without the fixture, so no name source is set at the start. An empty source brings the
// placeholders back.
TEST(FakeProfileNames, UsesThePluggedInListAndANumberedPlaceholderOtherwise) {
    EXPECT_EQ(FakeProfileNames::GetName(107), "Player 107");
    FakeProfileNames::SetSource([](int i) { return i == 107 ? std::string("Kristal") : ""; });
    EXPECT_EQ(FakeProfileNames::GetName(107), "Kristal");
    FakeProfileNames::SetSource({});
    EXPECT_EQ(FakeProfileNames::GetName(3), "Player 3");
}

}  // namespace
}  // namespace utils
