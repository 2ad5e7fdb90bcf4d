// Web requests in a page: the browser's fetch, on the one thread the page has. The browser calls
// back between frames; results wait in an inbox until phase 1 of the next frame delivers them, to
// live owners only, as on the desktop. The browser follows redirects and checks certificates.
#include <emscripten/fetch.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>
#include <span>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/net/web_request_system.h"

namespace engine {

namespace detail {

struct WebJob {
    WebRequestSystem::RequestId id = 0;
    std::string url;
    WebRequestOptions options;
    std::atomic<bool> cancel{false};
    WebResponse response;
};

}  // namespace detail

namespace {

using detail::WebJob;

// Finished jobs, shared with the transfers still in the browser so that one that ends after the
// system has gone finds a live inbox.
struct Inbox {
    std::vector<std::shared_ptr<WebJob>> finished;
    size_t inFlight = 0;
};

struct Transfer {
    std::shared_ptr<Inbox> inbox;
    std::shared_ptr<WebJob> job;
};

std::shared_ptr<Inbox>& InboxOf(void* multi) {
    return *static_cast<std::shared_ptr<Inbox>*>(multi);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

std::string RefusalOf(std::string_view url, bool allowPlainHttp) {
    if (StartsWithNoCase(url, "https://"))
        return {};
    if (StartsWithNoCase(url, "http://")) {
        if (allowPlainHttp)
            return {};
        return fmt::format("refused '{}': plain http is off, only https addresses are fetched",
                           TextForLog(url, 200));
    }
    return fmt::format("refused '{}': only https addresses are fetched", TextForLog(url, 200));
}

void Complete(WebJob& job, const emscripten_fetch_t& fetch, bool succeeded) {
    WebResponse& r = job.response;
    r.responseCode = fetch.status;
    if (fetch.status == 0) {
        r.result = WebRequestResult::ConnectionError;
        r.error =
            "the address could not be reached (network error, time-out or refused by the "
            "browser)";
        return;
    }
    if (fetch.numBytes > job.options.maxBodyBytes) {
        r.result = WebRequestResult::ConnectionError;
        r.error = fmt::format("the response body is larger than the {} bytes allowed",
                              job.options.maxBodyBytes);
        return;
    }
    r.body.assign(fetch.data ? fetch.data : "", static_cast<size_t>(fetch.numBytes));
    if (!succeeded || fetch.status < 200 || fetch.status > 299) {
        r.result = WebRequestResult::ProtocolError;
        r.error = fmt::format("HTTP error {}", fetch.status);
        return;
    }
    if (job.options.decodeImage) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(r.body.data());
        DecodedImage image =
            DecodeImage(std::span<const uint8_t>(bytes, r.body.size()), job.options.imageLimits);
        if (!image.ok()) {
            r.result = WebRequestResult::DataProcessingError;
            r.error = std::move(image.error);
            return;
        }
        r.texture = std::move(image.texture);
    }
    r.result = WebRequestResult::Success;
}

void Finish(emscripten_fetch_t* fetch, bool succeeded) {
    auto* t = static_cast<Transfer*>(fetch->userData);
    --t->inbox->inFlight;
    if (!t->job->cancel) {
        Complete(*t->job, *fetch, succeeded);
        t->inbox->finished.push_back(std::move(t->job));
    }
    delete t;
    emscripten_fetch_close(fetch);
}

void OnSuccess(emscripten_fetch_t* fetch) {
    Finish(fetch, true);
}
void OnError(emscripten_fetch_t* fetch) {
    Finish(fetch, false);
}

}  // namespace

WebRequestSystem::WebRequestSystem() {
    _multi = new std::shared_ptr<Inbox>(std::make_shared<Inbox>());
}

WebRequestSystem::~WebRequestSystem() {
    // No worker to stop: transfers still in the browser end into the inbox they share.
    _stopping = true;
    _inWorker = 0;
    for (const Pending& p : _pending)
        p.job->cancel = true;
    delete &InboxOf(_multi);
}

WebRequestSystem* WebRequestSystem::Current() {
    if (!Engine::HasCurrent())
        return nullptr;
    return Engine::Current().GetSystem<WebRequestSystem>();
}

WebRequestSystem::RequestId WebRequestSystem::Get(std::string url, Ref<Component> owner,
                                                  WebRequestCallback onDone,
                                                  const WebRequestOptions& options) {
    assert(owner && "a web request needs a live owner");
    Pending p{0, nullptr, true, std::move(owner), {}, std::move(onDone)};
    return Start(std::move(url), std::move(p), options);
}

WebRequestSystem::RequestId WebRequestSystem::Get(std::string url, std::weak_ptr<const void> token,
                                                  WebRequestCallback onDone,
                                                  const WebRequestOptions& options) {
    Pending p{0, nullptr, false, nullptr, std::move(token), std::move(onDone)};
    return Start(std::move(url), std::move(p), options);
}

WebRequestSystem::RequestId WebRequestSystem::Start(std::string url, Pending pending,
                                                    const WebRequestOptions& options) {
    auto job = std::make_shared<WebJob>();
    job->id = _nextId++;
    job->url = std::move(url);
    job->options = options;
    pending.id = job->id;
    pending.job = job;
    std::shared_ptr<Inbox>& inbox = InboxOf(_multi);

    if (std::string refusal = RefusalOf(job->url, _allowPlainHttp); !refusal.empty()) {
        // Answered in the next frame like any other, never from inside this call.
        job->response.result = WebRequestResult::ConnectionError;
        job->response.error = std::move(refusal);
        inbox->finished.push_back(job);
    } else {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs =
            static_cast<unsigned long>(std::max<int64_t>(1, options.totalTimeout.count()));
        attr.onsuccess = &OnSuccess;
        attr.onerror = &OnError;
        attr.userData = new Transfer{inbox, job};
        ++inbox->inFlight;
        emscripten_fetch(&attr, job->url.c_str());
    }
    _pending.push_back(std::move(pending));
    return job->id;
}

void WebRequestSystem::Cancel(RequestId id) {
    auto it = std::find_if(_pending.begin(), _pending.end(),
                           [id](const Pending& p) { return p.id == id; });
    if (it == _pending.end())
        return;
    it->job->cancel = true;
    _pending.erase(it);
}

size_t WebRequestSystem::workerLoad() const {
    return InboxOf(_multi)->inFlight;
}

void WebRequestSystem::CancelOrphans() {
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (it->OwnerAlive()) {
            ++it;
            continue;
        }
        it->job->cancel = true;
        it = _pending.erase(it);
    }
}

void WebRequestSystem::PollInput() {
    CancelOrphans();
    std::vector<std::shared_ptr<WebJob>> done;
    done.swap(InboxOf(_multi)->finished);
    for (const auto& job : done) {
        // Looked up afresh each time: a callback may start or cancel other requests.
        auto it = std::find_if(_pending.begin(), _pending.end(),
                               [&](const Pending& p) { return p.id == job->id; });
        if (it == _pending.end())
            continue;
        const bool alive = it->OwnerAlive();
        WebRequestCallback onDone = std::move(it->onDone);
        _pending.erase(it);
        if (alive && onDone)
            onDone(std::move(job->response));
    }
}

void WebRequestSystem::EndOfFrame() {
    CancelOrphans();
}

// The browser runs the transfers: no worker to wake or to run.
void WebRequestSystem::WakeWorker() {}
void WebRequestSystem::GiveBack(std::shared_ptr<WebJob>, bool) {}
void WebRequestSystem::WorkerLoop() {}

}  // namespace engine
