// The engine's web requests: transfers run on one worker thread (libcurl), results are handed to
// the main thread under a lock and delivered in phase 1 of the frame, to live owners only. It
// never blocks a frame; only its destructor waits, for the worker it has just told to stop.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine_system.h"
#include "engine/core/object.h"
#include "engine/net/web_request.h"

namespace engine {

namespace detail {
struct WebJob;
}

class WebRequestSystem final : public EngineSystem {
public:
    using RequestId = uint64_t;

    WebRequestSystem();
    // Cancels every transfer and joins the worker.
    ~WebRequestSystem() override;
    WebRequestSystem(const WebRequestSystem&) = delete;
    WebRequestSystem& operator=(const WebRequestSystem&) = delete;

    // The running engine's system, or null when none was added.
    static WebRequestSystem* Current();

    // Only https addresses are fetched unless this is on (local testing against 127.0.0.1).
    // Certificates and host names are always checked.
    void SetAllowPlainHttp(bool allow) { _allowPlainHttp = allow; }
    bool allowPlainHttp() const { return _allowPlainHttp; }

    // Starts a GET of `url`. `onDone` runs on the main thread in a later frame, and only while
    // `owner` lives; once it is destroyed the transfer is cancelled and nothing runs.
    RequestId Get(std::string url, Ref<Component> owner, WebRequestCallback onDone,
                  const WebRequestOptions& options = {});
    // The same with a liveness token: the owner is whoever holds the token's shared pointer.
    RequestId Get(std::string url, std::weak_ptr<const void> token, WebRequestCallback onDone,
                  const WebRequestOptions& options = {});
    // Cancels a request; its callback will not run. Unknown or finished ids are ignored.
    void Cancel(RequestId id);

    // Requests whose callback has not run yet and whose owner lives.
    size_t pendingCount() const { return _pending.size(); }
    // Requests the worker still holds (queued or transferring), cancelled ones included.
    size_t workerLoad() const;

    // Phase 1: cancel requests whose owner went, then deliver the finished ones.
    void PollInput() override;
    // Phase 10: cancel requests whose owner was destroyed this frame.
    void EndOfFrame() override;

private:
    struct Pending {
        RequestId id;
        std::shared_ptr<detail::WebJob> job;
        bool byComponent;
        Ref<Component> owner;
        std::weak_ptr<const void> token;
        WebRequestCallback onDone;

        bool OwnerAlive() const { return byComponent ? owner.get() != nullptr : !token.expired(); }
    };

    RequestId Start(std::string url, Pending pending, const WebRequestOptions& options);
    void CancelOrphans();
    // The jobs the transfer side has finished since the last call, handed to the main thread.
    std::vector<std::shared_ptr<detail::WebJob>> TakeFinished();
    void WakeWorker();
    void WorkerLoop();
    // Worker side: a job leaves the worker, delivered or (when cancelled) dropped.
    void GiveBack(std::shared_ptr<detail::WebJob> job, bool deliver);

    // Main thread only.
    std::vector<Pending> _pending;
    RequestId _nextId = 1;
    bool _allowPlainHttp = false;

    // Shared with the worker, under _mutex.
    mutable std::mutex _mutex;
    std::vector<std::shared_ptr<detail::WebJob>> _queue;     // waiting for the worker
    std::vector<std::shared_ptr<detail::WebJob>> _finished;  // waiting for the main thread
    size_t _inWorker = 0;  // handed to the worker and not yet given back
    bool _stopping = false;

    void* _multi = nullptr;  // the worker's CURLM, made before the thread and freed after it
    std::thread _worker;
};

}  // namespace engine
