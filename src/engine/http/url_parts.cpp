#include "engine/http/url_parts.hpp"

#include <curl/curl.h>

#include <memory>

#include "engine/http/curl_global.hpp"
#include "engine/http/header_map.hpp"

namespace qvn {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::string get_part(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) return {};
    std::string result(text);
    curl_free(text);
    return result;
}

}  // namespace

std::optional<UrlParts> parse_url(std::string_view text) {
    ensure_curl_initialized();
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) return std::nullopt;
    const std::string owned(text);
    if (curl_url_set(url.get(), CURLUPART_URL, owned.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE) !=
        CURLUE_OK) {
        return std::nullopt;
    }
    UrlParts parts;
    parts.url = get_part(url.get(), CURLUPART_URL, CURLU_URLENCODE);
    parts.scheme = get_part(url.get(), CURLUPART_SCHEME);
    parts.host = get_part(url.get(), CURLUPART_HOST);
    parts.port = get_part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    parts.path = get_part(url.get(), CURLUPART_PATH);
    return parts;
}

bool is_fetchable_scheme(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

bool same_host_and_port(const UrlParts& a, const UrlParts& b) {
    return ascii_iequals(a.host, b.host) && a.port == b.port;
}

}  // namespace qvn
