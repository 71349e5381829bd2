#include "Browsers/IconFetch.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace norvale {

namespace {

struct Body {
    IconFetch::Bytes bytes;
    std::size_t limit = 0;
    bool tooLarge = false;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* target) {
    auto* body = static_cast<Body*>(target);
    std::size_t length = size * count;
    if (body->bytes.size() + length > body->limit) {
        body->tooLarge = true;
        // Anything but `length` ends the transfer with a write error.
        return 0;
    }
    body->bytes.insert(body->bytes.end(), data, data + length);
    return length;
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

}  // namespace

std::optional<IconFetch::Bytes> IconFetch::get(const std::string& address, const Settings& settings) {
    // The library's global set-up is not thread-safe; it runs once, before the first request.
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle) return std::nullopt;
    CURL* curl = handle.get();
    Body body{.limit = settings.maxBytes};

    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.timeout * 1000));
    // No signals from the name resolver's time-out: requests run on threads of their own.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // A body announced as larger than the cap is refused before it is sent.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBytes));
    if (settings.certificateAuthorities) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, settings.certificateAuthorities->c_str());
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }
    // The cookie engine stays off (no cookie file or jar is ever set), so nothing is sent or kept.

    if (curl_easy_perform(curl) != CURLE_OK || body.tooLarge) return std::nullopt;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200 || body.bytes.empty()) return std::nullopt;
    return std::move(body.bytes);
}

}  // namespace norvale
