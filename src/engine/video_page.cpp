#include "engine/video_page.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <curl/curl.h>

#include "model/categories.hpp"

namespace qvn {
namespace {

// Known sites, walked in order; bare domains without either prefix.
constexpr std::array<std::string_view, 30> kVideoSites{
    "youtube.com",    "youtu.be",    "vimeo.com",     "dailymotion.com", "twitch.tv",
    "tiktok.com",     "instagram.com", "facebook.com", "fb.watch",       "twitter.com",
    "x.com",          "reddit.com",  "soundcloud.com", "bandcamp.com",   "bilibili.com",
    "nicovideo.jp",   "rumble.com",  "streamable.com", "vk.com",         "ok.ru",
    "pinterest.com",  "tumblr.com",  "linkedin.com",  "bitchute.com",    "odysee.com",
    "mixcloud.com",   "kick.com",    "imgur.com",     "9gag.com",        "ted.com",
};

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

struct CurlText {
    char* text = nullptr;
    ~CurlText() { curl_free(text); }
};

std::optional<std::string> url_part(CURLU* url, CURLUPart part) {
    CurlText value;
    // A successful call that still leaves text null counts as no value.
    if (curl_url_get(url, part, &value.text, 0) != CURLUE_OK || value.text == nullptr) {
        return std::nullopt;
    }
    return std::string(value.text);
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percent_decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
            hex_value(text[i + 2]) >= 0) {
            // For example, "a%2Fb" gives "a/b", while "%zz" is copied as it is.
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The name a download of this path would get, as far as its extension is concerned: the last
// non-empty path segment, percent-decoded, without surrounding blanks and then dots.
std::string file_name_of_path(std::string_view path) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    // For "/videos/clip.mp4/", the trailing slash goes first, so the name is "clip.mp4".
    const auto slash = path.rfind('/');
    std::string name = percent_decode(slash == std::string_view::npos ? path : path.substr(slash + 1));
    std::string_view trimmed = name;
    while (!trimmed.empty() && is_blank(trimmed.front())) trimmed.remove_prefix(1);
    while (!trimmed.empty() && is_blank(trimmed.back())) trimmed.remove_suffix(1);
    while (!trimmed.empty() && trimmed.front() == '.') trimmed.remove_prefix(1);
    while (!trimmed.empty() && trimmed.back() == '.') trimmed.remove_suffix(1);
    // For example, "%20.mp4%20" decodes to " .mp4 ", loses its blanks to become ".mp4", then loses
    // its dots to become "mp4". Having no dot left, it counts as no file.
    return std::string(trimmed);
}

std::string_view strip_repeated_prefix(std::string_view host, std::string_view prefix) {
    while (host.starts_with(prefix)) host.remove_prefix(prefix.size());
    return host;
}

bool is_known_site(std::string_view host) {
    for (const auto site : kVideoSites) {
        if (host == site) return true;
        // A dot must come just before the match, so "music.youtube.com" matches but
        // "notyoutube.com" does not.
        if (host.size() > site.size() && host.ends_with(site) && host[host.size() - site.size() - 1] == '.') {
            return true;
        }
    }
    return false;
}

}  // namespace

bool is_video_page_url(std::string_view link) {
    UrlHandle url(curl_url());
    if (!url) return false;
    const std::string text(link);
    if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return false;
    }
    auto host = url_part(url.get(), CURLUPART_HOST);
    if (!host || host->empty()) return false;
    // Only ASCII letters are lowercased; that suffices because every entry of kVideoSites is
    // lowercase ASCII.
    for (char& c : *host) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    std::string_view trimmed = strip_repeated_prefix(*host, "www.");
    trimmed = strip_repeated_prefix(trimmed, "m.");

    // A link to a file on such a site is a plain download, not a page.
    const auto path = url_part(url.get(), CURLUPART_PATH);
    const std::string name = path ? file_name_of_path(*path) : std::string();
    // A name such as "watch", which has no dot, or one whose category is Other does not stop the
    // check.
    if (name.find('.') != std::string::npos && category_for_file_name(name) != Category::Other) {
        return false;
    }
    return is_known_site(trimmed);
}

}  // namespace qvn
