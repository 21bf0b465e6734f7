/*
 * Decides, once per poll, whether the clipboard holds a new download link. watch_clipboard_step
 * compares each read with the text remembered in ClipboardWatch and uses up a pending skip. Only
 * after that does it pass the trimmed text to is_watched_download_link.
 */
#include "host/desktop/clipboard_link.hpp"

#include "engine/files/file_names.hpp"
#include "engine/http/url_parts.hpp"
#include "engine/new_downloads/video_page.hpp"
#include "model/categories.hpp"
#include "model/text/utf8.hpp"

namespace qvn {

bool is_watched_download_link(std::string_view trimmed) {
    // The cheap checks come first. A text longer than the limit, or with white space left inside
    // it after trimming, is rejected before any URL parsing.
    if (trimmed.size() > kClipboardLinkMaxBytes || utf8::contains_white_space(trimmed)) return false;
    const std::optional<UrlParts> url = parse_url(trimmed);
    if (!url || !is_fetchable_scheme(url->scheme)) return false;
    const std::string name = file_name_from_url(trimmed);
    if (category_for_file_name(name) != Category::Other) return true;
    if (name.ends_with(".torrent")) return true;
    return is_video_page_url(trimmed);
}

std::optional<std::string> watch_clipboard_step(ClipboardWatch& watch, bool monitor_on, const ClipboardRead& text) {
    if (!monitor_on) {
        // While the monitor is off, only the skip flag is set. The first text that differs from
        // the remembered one after the monitor comes back on is then remembered but not submitted.
        watch.skip_next = true;
        return std::nullopt;
    }
    const bool too_long = !text && text.error() == ClipboardReadError::TooLong;
    if (!text && !too_long) return std::nullopt;  // no text or no answer: try again at the next poll
    // A text too long to read counts as a new text that is then ignored.
    if (too_long ? watch.remembered_too_long : watch.remembered == *text) return std::nullopt;
    watch.remembered_too_long = too_long;
    watch.remembered = too_long ? std::nullopt : std::optional<std::string>(*text);
    if (watch.skip_next) {
        watch.skip_next = false;
        return std::nullopt;
    }
    if (too_long) return std::nullopt;
    const std::string_view trimmed = utf8::trim_white_space(*text);
    if (!is_watched_download_link(trimmed)) return std::nullopt;
    return std::string(trimmed);
}

}  // namespace qvn
