// The part of WebRequestSystem that is the same whichever backend runs the transfers: requests
// and their owners on the main thread, cancelling, and delivery in phase 1.
#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <span>
#include <utility>

#include "engine/core/engine.h"
#include "engine/net/image_decoder.h"
#include "engine/net/web_job.h"
#include "engine/net/web_request_system.h"

namespace engine {

namespace {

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

}  // namespace

namespace detail {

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

// Expects responseCode and body to be filled in already. A status such as 404 or 304 gives
// ProtocolError and leaves the body in place for the callback to read.
void CompleteFromStatus(WebJob& job) {
    WebResponse& r = job.response;
    if (r.responseCode < 200 || r.responseCode > 299) {
        r.result = WebRequestResult::ProtocolError;
        r.error = fmt::format("HTTP error {}", r.responseCode);
        return;
    }
    if (job.options.decodeImage) {
        // The span looks into r.body without copying it, so the body must stay unchanged until
        // DecodeImage returns.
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

}  // namespace detail

WebRequestSystem* WebRequestSystem::Current() {
    // Asked first, so that the call can be made when no engine is running.
    if (!Engine::HasCurrent())
        return nullptr;
    return Engine::Current().GetSystem<WebRequestSystem>();
}

WebRequestSystem::RequestId WebRequestSystem::Get(std::string url, Ref<Component> owner,
                                                  WebRequestCallback onDone,
                                                  const WebRequestOptions& options) {
    assert(owner && "a web request needs a live owner");
    // The 0 and the null job are placeholders that Start fills in. The flag tells OwnerAlive to
    // ask the component, not the token.
    Pending p{0, nullptr, true, std::move(owner), {}, std::move(onDone)};
    return Start(std::move(url), std::move(p), options);
}

WebRequestSystem::RequestId WebRequestSystem::Get(std::string url, std::weak_ptr<const void> token,
                                                  WebRequestCallback onDone,
                                                  const WebRequestOptions& options) {
    Pending p{0, nullptr, false, nullptr, std::move(token), std::move(onDone)};
    return Start(std::move(url), std::move(p), options);
}

void WebRequestSystem::Cancel(RequestId id) {
    auto it = std::find_if(_pending.begin(), _pending.end(),
                           [id](const Pending& p) { return p.id == id; });
    if (it == _pending.end())
        return;
    // The flag stops the transfer, but erasing the entry is what keeps the callback from running,
    // even if the result already waits in _finished.
    it->job->cancel = true;
    _pending.erase(it);
    WakeWorker();
}

// One wake-up serves however many entries went, as the worker checks the flags of all its
// transfers in each round.
void WebRequestSystem::CancelOrphans() {
    bool any = false;
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (it->OwnerAlive()) {
            ++it;
            continue;
        }
        it->job->cancel = true;
        it = _pending.erase(it);
        any = true;
    }
    if (any)
        WakeWorker();
}

void WebRequestSystem::PollInput() {
    CancelOrphans();
    for (const auto& job : TakeFinished()) {
        // Looked up afresh each time: a callback may start or cancel other requests.
        auto it = std::find_if(_pending.begin(), _pending.end(),
                               [&](const Pending& p) { return p.id == job->id; });
        // Cancelled after the transfer had finished; the result is dropped.
        if (it == _pending.end())
            continue;
        // Asked again despite CancelOrphans above, because an earlier callback in this loop may
        // have destroyed the owner.
        const bool alive = it->OwnerAlive();
        // The callback is moved out and the entry erased before the call, since the callback may
        // change _pending and leave the iterator dangling.
        WebRequestCallback onDone = std::move(it->onDone);
        _pending.erase(it);
        if (alive && onDone)
            onDone(std::move(job->response));
    }
}

// Stops the transfers of owners destroyed in this frame now, without waiting for the next
// PollInput.
void WebRequestSystem::EndOfFrame() {
    CancelOrphans();
}

}  // namespace engine
