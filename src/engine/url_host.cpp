/*
 * Takes the host from a URL with libcurl's URL API. unique_ptr deleters free both the handle and
 * the returned string on every return path. CURLU_NON_SUPPORT_SCHEME lets schemes that libcurl
 * cannot fetch still parse, and an empty host counts as none.
 */
#include "engine/url_host.hpp"

#include <curl/curl.h>

#include <memory>

namespace qvn {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextDeleter {
    void operator()(char* text) const { curl_free(text); }
};

}  // namespace

std::optional<std::string> url_host(std::string_view url) {
    std::unique_ptr<CURLU, UrlDeleter> handle(curl_url());
    if (!handle) return std::nullopt;
    // The copy supplies the NUL terminator that libcurl needs and a string_view does not
    // guarantee.
    const std::string text(url);
    if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    char* raw = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_HOST, &raw, 0) != CURLUE_OK || !raw) return std::nullopt;
    std::unique_ptr<char, TextDeleter> host(raw);
    if (*host == '\0') return std::nullopt;
    return std::string(host.get());
}

}  // namespace qvn
