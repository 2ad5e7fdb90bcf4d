// What both transfer backends (libcurl's worker on the desktop, the browser's fetch in a page)
// share behind WebRequestSystem: the job a request becomes, the address check made before it
// starts, and the response's last steps once the body is in. Private to engine/net.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "engine/net/web_request.h"
#include "engine/net/web_request_system.h"

namespace engine::detail {

// One request as the transfer side sees it. Everything but `cancel` is written by one side at a
// time: the main thread before handing it over, the transfer side before giving it back.
struct WebJob {
    WebRequestSystem::RequestId id = 0;
    std::string url;
    WebRequestOptions options;
    bool allowPlainHttp = false;
    std::atomic<bool> cancel{false};
    WebResponse response;
};

// Empty when `url` may be fetched; otherwise why not.
std::string RefusalOf(std::string_view url, bool allowPlainHttp);

// With the status and the body in the response: an HTTP error for a status outside 2xx, else the
// picture decoded when the request asked for one, else success.
void CompleteFromStatus(WebJob& job);

}  // namespace engine::detail
