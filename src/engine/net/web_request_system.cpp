/*
 * Runs GET requests through one libcurl multi handle that a worker thread drives. Start turns a
 * request into a shared job, then either puts a refused one straight into _finished or queues it
 * and starts or wakes the worker. WorkerLoop turns queued jobs into transfers, fills in their
 * responses and returns them through GiveBack, and TakeFinished hands them to the main thread.
 * _mutex guards the two lists, the load count and the stop flag. A job's response has one user at
 * a time, whichever side holds the job, while its cancel flag may be touched by both at once.
 */
#include "engine/net/web_request_system.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>
#include <span>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/net/web_job.h"

namespace engine {

namespace {

using detail::RefusalOf;
using detail::WebJob;

constexpr const char* kUserAgent = "tangle-arena";
constexpr long kMaxRedirects = 5;
// How long the worker sleeps when nothing happens; a wake-up or curl's own timers cut it short.
constexpr int kIdlePollMs = 1000;

// curl's global set-up is process-wide, so the once flag keeps a second system from running it
// again.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A transfer in the worker's multi handle.
struct Transfer {
    // Shared with the main thread's Pending entry, so the job outlives a cancel that erases that
    // entry.
    std::shared_ptr<WebJob> job;
    CURL* easy = nullptr;
    std::string body;
    bool tooLarge = false;
    // curl keeps the address of this buffer and of the Transfer itself, so a Transfer must stay
    // where it was allocated; the worker's list holds pointers for that reason.
    char errorText[CURL_ERROR_SIZE] = {};

    // A handle that was added to the multi handle must be removed from it before this runs, which
    // drop in WorkerLoop sees to.
    ~Transfer() {
        if (easy)
            curl_easy_cleanup(easy);
    }
};

// curl calls this on the worker for each piece of the body. Returning anything other than the byte
// count makes it fail the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->job->cancel.load(std::memory_order_relaxed))
        return 0;
    // Compares with the room left instead of adding, so a huge n cannot overflow. With a limit of
    // 1000 and 900 bytes held, 100 more fit and 101 do not. The min keeps the subtraction from
    // wrapping below zero.
    if (n > t->job->options.maxBodyBytes - std::min(t->body.size(), t->job->options.maxBodyBytes)) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

// A non-zero return ends the transfer with CURLE_ABORTED_BY_CALLBACK, which WorkerLoop treats as a
// cancel. It also covers waits in which no data reaches WriteBody.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* t = static_cast<const Transfer*>(user);
    return t->job->cancel.load(std::memory_order_relaxed) ? 1 : 0;
}

// Null when curl cannot make a handle (out of memory).
std::unique_ptr<Transfer> MakeTransfer(std::shared_ptr<WebJob> job) {
    auto t = std::make_unique<Transfer>();
    t->job = std::move(job);
    t->easy = curl_easy_init();
    if (!t->easy)
        return nullptr;
    CURL* e = t->easy;
    const WebJob& j = *t->job;
    const char* protocols = j.allowPlainHttp ? "http,https" : "https";
    // These five settings decide what may be fetched and from whom, so a failure in one of them
    // gives up the transfer. The redirect list matches the first one, or an https address could
    // lead on to plain http.
    bool ok = curl_easy_setopt(e, CURLOPT_URL, j.url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, protocols) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, protocols) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (!ok)
        return nullptr;
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Keeps curl from using signals for its time-outs, which does not go well with a process that
    // has several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // At least 1 ms, here and for the total: curl reads 0 as its own long default for connecting
    // and as no limit at all for the whole transfer.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::max<int64_t>(1, j.options.connectTimeout.count())));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::max<int64_t>(1, j.options.totalTimeout.count())));
    // Ends a transfer early when the server announces too large a size. WriteBody still counts the
    // bytes, because a response may come without a length.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(j.options.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    // curl calls the progress function only when this is off.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    return t;
}

// Fills the job's response from a finished transfer.
void Complete(Transfer& t, CURLcode code) {
    WebJob& job = *t.job;
    WebResponse& r = job.response;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.responseCode = status;
    // Tested before the general failure, because the abort from WriteBody arrives as a plain write
    // error that would hide the real cause.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.result = WebRequestResult::ConnectionError;
        r.error = fmt::format("the response body is larger than the {} bytes allowed",
                              job.options.maxBodyBytes);
        return;
    }
    if (code != CURLE_OK) {
        r.result = WebRequestResult::ConnectionError;
        // curl does not fill the buffer for every failure; the generic text for the code stands in
        // when it is empty.
        std::string text = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        r.error = std::move(text);
        return;
    }
    r.body = std::move(t.body);
    // Runs on the worker, so an image is decoded there too, without holding up a frame. The body
    // has to be in the response by now.
    detail::CompleteFromStatus(job);
}

}  // namespace

// A null multi handle is not fatal here: Start then refuses each request with an error.
WebRequestSystem::WebRequestSystem() {
    GlobalInit();
    _multi = curl_multi_init();
}

WebRequestSystem::~WebRequestSystem() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        for (const auto& job : _queue)
            job->cancel = true;
    }
    // _pending belongs to the main thread and needs no lock. Its entries also reach the jobs
    // already in transfer, which are no longer in _queue.
    for (const Pending& p : _pending)
        p.job->cancel = true;
    // Without the wake-up the join could wait out a whole idle poll. The multi handle is freed
    // only after the join, since the worker uses it until it ends.
    WakeWorker();
    if (_worker.joinable())
        _worker.join();
    if (_multi)
        curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

WebRequestSystem::RequestId WebRequestSystem::Start(std::string url, Pending pending,
                                                    const WebRequestOptions& options) {
    auto job = std::make_shared<WebJob>();
    job->id = _nextId++;
    job->url = std::move(url);
    job->options = options;
    job->allowPlainHttp = _allowPlainHttp;
    pending.id = job->id;
    pending.job = job;

    std::string refusal = RefusalOf(job->url, _allowPlainHttp);
    if (!_multi && refusal.empty())
        refusal = "web requests are unavailable (curl did not start)";
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!refusal.empty()) {
            // Answered in the next frame like any other, never from inside this call.
            job->response.result = WebRequestResult::ConnectionError;
            job->response.error = std::move(refusal);
            _finished.push_back(job);
        } else {
            _queue.push_back(job);
            // Counted under the same lock as the push, so the worker cannot give the job back
            // before it has been counted.
            ++_inWorker;
            wake = true;
        }
    }
    if (wake) {
        // The thread starts with the first accepted request; a system that is never used has none.
        if (!_worker.joinable())
            _worker = std::thread([this] { WorkerLoop(); });
        WakeWorker();
    }
    // The worker may already have finished the job by now. That is harmless, as only PollInput
    // matches jobs with _pending, and it runs on this same thread.
    _pending.push_back(std::move(pending));
    return job->id;
}

size_t WebRequestSystem::workerLoad() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _inWorker;
}

std::vector<std::shared_ptr<WebJob>> WebRequestSystem::TakeFinished() {
    std::vector<std::shared_ptr<WebJob>> done;
    std::lock_guard<std::mutex> lock(_mutex);
    done.swap(_finished);
    return done;
}

void WebRequestSystem::WakeWorker() {
    if (_multi)
        curl_multi_wakeup(static_cast<CURLM*>(_multi));
}

// Each job counted by Start comes through here once it has been taken from the queue. The flag is
// read again to catch a cancel that came after the response was filled; one that comes later still
// finds no Pending entry in PollInput.
void WebRequestSystem::GiveBack(std::shared_ptr<WebJob> job, bool deliver) {
    std::lock_guard<std::mutex> lock(_mutex);
    --_inWorker;
    if (deliver && !job->cancel)
        _finished.push_back(std::move(job));
}

void WebRequestSystem::WorkerLoop() {
    CURLM* multi = static_cast<CURLM*>(_multi);
    std::vector<std::unique_ptr<Transfer>> active;
    std::vector<std::shared_ptr<WebJob>> incoming;
    // The handle leaves the multi handle before erase destroys the Transfer and cleans it up. The
    // job is copied out first, because erase also ends the life of t.
    const auto drop = [&](size_t i, bool deliver) {
        Transfer& t = *active[i];
        curl_multi_remove_handle(multi, t.easy);
        std::shared_ptr<WebJob> job = t.job;
        active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
        GiveBack(std::move(job), deliver);
    };

    for (;;) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_stopping)
                break;
            // incoming was emptied at the end of the last round, so the swap leaves an empty queue
            // and holds the lock only briefly.
            incoming.swap(_queue);
        }
        for (auto& job : incoming) {
            if (job->cancel) {
                GiveBack(std::move(job), false);
                continue;
            }
            std::unique_ptr<Transfer> t = MakeTransfer(job);
            if (!t || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                job->response.result = WebRequestResult::ConnectionError;
                job->response.error = "the request could not be prepared (out of memory?)";
                GiveBack(std::move(job), true);
                continue;
            }
            active.push_back(std::move(t));
        }
        incoming.clear();

        // Cancelled transfers leave at once; the progress callback stops those mid-transfer.
        for (size_t i = active.size(); i-- > 0;)
            if (active[i]->job->cancel)
                drop(i, false);

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            auto it = std::find_if(active.begin(), active.end(),
                                   [&](const auto& t) { return t->easy == msg->easy_handle; });
            if (it == active.end())
                continue;
            // Read before drop, since removing the handle invalidates the message.
            const CURLcode code = msg->data.result;
            const bool cancelled = (*it)->job->cancel || code == CURLE_ABORTED_BY_CALLBACK;
            if (!cancelled)
                Complete(**it, code);
            drop(static_cast<size_t>(it - active.begin()), !cancelled);
        }
        // A wake-up sent since the queue was read is remembered by curl and makes this return at
        // once, so a job queued in between does not wait for the time-out.
        curl_multi_poll(multi, nullptr, 0, kIdlePollMs, nullptr);
    }

    // Takes the remaining handles out of the multi handle before the destructor frees it.
    for (size_t i = active.size(); i-- > 0;)
        drop(i, false);
}

}  // namespace engine
