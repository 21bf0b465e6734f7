#include "engine/new_downloads/video_page.hpp"

#include <array>
#include <optional>
#include <string>

#include "engine/files/file_names.hpp"
#include "engine/http/url_parts.hpp"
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

std::string_view strip_repeated_prefix(std::string_view host, std::string_view prefix) {
    while (host.starts_with(prefix)) host.remove_prefix(prefix.size());
    return host;
}

bool is_known_site(std::string_view host) {
    for (const auto site : kVideoSites) {
        if (host == site) return true;
        // The character before the suffix must be a dot, so "a.site.tld" matches "site.tld" but
        // "asite.tld" does not.
        if (host.size() > site.size() && host.ends_with(site) && host[host.size() - site.size() - 1] == '.') {
            return true;
        }
    }
    return false;
}

}  // namespace

bool is_video_page_url(std::string_view link) {
    std::optional<UrlParts> url = parse_url(link);
    if (!url || url->host.empty()) return false;
    std::string host = std::move(url->host);
    for (char& c : host) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    std::string_view trimmed = strip_repeated_prefix(host, "www.");
    trimmed = strip_repeated_prefix(trimmed, "m.");

    // A link to a file on such a site is a plain download, not a page.
    const std::string name = file_name_from_url(link);
    // A name with no dot, or one of category Other, is not treated as a file, so the host alone
    // decides.
    if (name.find('.') != std::string::npos && category_for_file_name(name) != Category::Other) {
        return false;
    }
    return is_known_site(trimmed);
}

}  // namespace qvn
