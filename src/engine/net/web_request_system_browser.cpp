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
#include "engine/net/web_job.h"
#include "engine/net/web_request_system.h"

namespace engine {

namespace {

using detail::RefusalOf;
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
    if (!succeeded && fetch.status >= 200 && fetch.status <= 299) {
        // The browser failed the transfer after a good status line.
        r.result = WebRequestResult::ProtocolError;
        r.error = fmt::format("HTTP error {}", fetch.status);
        return;
    }
    detail::CompleteFromStatus(job);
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

size_t WebRequestSystem::workerLoad() const {
    return InboxOf(_multi)->inFlight;
}

std::vector<std::shared_ptr<WebJob>> WebRequestSystem::TakeFinished() {
    std::vector<std::shared_ptr<WebJob>> done;
    done.swap(InboxOf(_multi)->finished);
    return done;
}

// The browser runs the transfers: no worker to wake or to run.
void WebRequestSystem::WakeWorker() {}
void WebRequestSystem::GiveBack(std::shared_ptr<WebJob>, bool) {}
void WebRequestSystem::WorkerLoop() {}

}  // namespace engine
