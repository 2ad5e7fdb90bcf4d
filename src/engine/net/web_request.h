// A GET of one address, run on the web worker and answered on the main thread during a later
// frame. Never blocks the frame: starting, polling and dropping a request all return at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/image_decoder.h"
#include "engine/render/texture.h"

namespace engine {

enum class WebRequestResult {
    InProgress,
    Success,
    // No usable answer: refused address, network failure, time-out, body over the limit.
    ConnectionError,
    // The server answered with a status outside 200-299; the body is kept.
    ProtocolError,
    // The answer arrived but its body could not be used (not an image, too many pixels).
    DataProcessingError,
};

struct WebRequestOptions {
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds totalTimeout{30000};
    // The transfer is aborted as soon as the body grows past this.
    size_t maxBodyBytes = 8u << 20;
    // Decode the body into `WebResponse::texture` on the worker, so a big picture never stalls
    // a frame.
    bool decodeImage = false;
    ImageLimits imageLimits;
};

struct WebResponse {
    WebRequestResult result = WebRequestResult::InProgress;
    long responseCode = 0;  // HTTP status; 0 when no answer arrived
    std::string error;      // empty on success; what went wrong otherwise
    std::string body;
    std::shared_ptr<Texture> texture;  // decodeImage requests that succeeded

    bool ok() const { return result == WebRequestResult::Success; }
};

using WebRequestCallback = std::function<void(WebResponse)>;

// A request object that a waiting routine can poll: SendWebRequest, then wait until isDone.
// Destroying it aborts a transfer still running (the worker notices by the next frame).
class WebRequest {
public:
    explicit WebRequest(std::string url, WebRequestOptions options = {});
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    static std::unique_ptr<WebRequest> Get(std::string url, WebRequestOptions options = {});

    // Hands the request to the running engine's WebRequestSystem. Once only.
    void SendWebRequest();
    // Stops the transfer; the request is then done with a ConnectionError.
    void Abort();

    bool isDone() const { return _state->done; }
    const std::string& url() const { return _url; }
    const WebResponse& response() const { return _state->response; }
    WebRequestResult result() const { return _state->response.result; }
    long responseCode() const { return _state->response.responseCode; }
    const std::string& error() const { return _state->response.error; }
    // The body as text.
    const std::string& text() const { return _state->response.body; }
    const std::shared_ptr<Texture>& texture() const { return _state->response.texture; }

private:
    struct State {
        bool done = false;
        WebResponse response;
    };
    std::string _url;
    WebRequestOptions _options;
    // The system holds a weak reference: once this goes, the transfer is cancelled.
    std::shared_ptr<State> _state;
    bool _sent = false;
};

// `text` made safe for one log line: control characters become spaces, broken UTF-8 becomes
// '?', and anything past `maxBytes` is cut with "...".
std::string TextForLog(std::string_view text, size_t maxBytes = 300);

}  // namespace engine
