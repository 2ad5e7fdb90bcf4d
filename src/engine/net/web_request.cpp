/*
 * Runs the caller's side of a web request. WebRequest owns the State that callers poll, while the
 * system receives only weak references to it; the callback fills State if it still exists, so an
 * answer to a dropped or aborted request is discarded. TextForLog stands apart and cleans text for
 * logging.
 */
#include "engine/net/web_request.h"

#include <algorithm>
#include <cassert>

#include "engine/net/web_request_system.h"

namespace engine {

WebRequest::WebRequest(std::string url, WebRequestOptions options)
    : _url(std::move(url)), _options(options), _state(std::make_shared<State>()) {}

// Dropping the state expires the system's token: the transfer is cancelled in the next phase 1
// or 9, and nothing waits for it here.
WebRequest::~WebRequest() = default;

std::unique_ptr<WebRequest> WebRequest::Get(std::string url, WebRequestOptions options) {
    return std::make_unique<WebRequest>(std::move(url), options);
}

void WebRequest::SendWebRequest() {
    assert(!_sent && "a web request is sent once");
    // Asserts vanish when NDEBUG is defined, so this check still stops a second send there.
    if (_sent)
        return;
    _sent = true;
    WebRequestSystem* system = WebRequestSystem::Current();
    assert(system && "add a WebRequestSystem to the engine at start-up");
    if (!system) {
        // Finishing at once lets a routine waiting on isDone move on.
        _state->done = true;
        _state->response.result = WebRequestResult::ConnectionError;
        _state->response.error = "web requests are unavailable: the engine has no WebRequestSystem";
        return;
    }
    // A strong capture would keep State alive inside the callback, and the token would not expire
    // when the request is dropped.
    std::weak_ptr<State> weak = _state;
    system->Get(
        _url, std::weak_ptr<const void>(_state),
        [weak](WebResponse response) {
            if (std::shared_ptr<State> state = weak.lock()) {
                state->response = std::move(response);
                state->done = true;
            }
        },
        _options);
}

void WebRequest::Abort() {
    if (_state->done)
        return;
    // Swapping in a new State, rather than editing the old one, expires the token and makes the
    // callback's lock fail. References taken earlier from response() or text() do not survive
    // this.
    auto aborted = std::make_shared<State>();
    aborted->done = true;
    aborted->response.result = WebRequestResult::ConnectionError;
    aborted->response.error = "the request was aborted";
    _state = std::move(aborted);
}

namespace {

// Length of the well-formed UTF-8 sequence at text[i], or 0 when it is broken.
size_t Utf8Length(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    size_t length = 0;
    // The narrowed ranges refuse overlong forms (after E0 and F0), surrogates (after ED) and
    // values above U+10FFFF (after F4).
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;
        if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // Must precede the reads below, which would otherwise run past the end of a truncated
    // sequence.
    if (i + length > text.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

}  // namespace

std::string TextForLog(std::string_view text, size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes) + 3);
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : Utf8Length(text, i);
        const size_t outLength = length == 0 ? 1 : length;
        // Cuts between whole characters: with maxBytes 4, "abc" and a two-byte character give
        // "abc...". The dots come on top of the limit.
        if (out.size() + outLength > maxBytes) {
            out += "...";
            break;
        }
        if (length == 0) {
            out += '?';
            // Skips one byte only, so good text after a broken lead survives: bytes E2 41 become
            // "?A".
            ++i;
        } else if (length == 1) {
            out += (c < 0x20 || c == 0x7F) ? ' ' : static_cast<char>(c);
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

}  // namespace engine
