#include "host/desktop/clipboard_link.hpp"

#include "engine/file_names.hpp"
#include "engine/http/url_parts.hpp"
#include "engine/video_page.hpp"
#include "model/categories.hpp"
#include "model/utf8.hpp"

namespace qvn {

ClipboardText read_clipboard_text(ClipboardReader& reader, std::chrono::milliseconds limit) {
    auto read = reader.read_text(limit, kClipboardLinkMaxBytes);
    if (!read) return fail(read.error());
    return read->latin1 ? utf8::from_latin1(read->bytes) : utf8::make_valid(read->bytes);
}

std::optional<std::string> clipboard_link_in(std::string_view text) {
    const std::string_view trimmed = utf8::trim_white_space(text);
    const bool link = trimmed.starts_with("http://") || trimmed.starts_with("https://");
    if (!link || utf8::contains_white_space(trimmed)) return std::nullopt;
    return std::string(trimmed);
}

std::optional<std::string> read_clipboard_link(ClipboardReader& reader, std::chrono::milliseconds limit) {
    const ClipboardText text = read_clipboard_text(reader, limit);
    if (!text) return std::nullopt;
    return clipboard_link_in(*text);
}

bool is_watched_download_link(std::string_view trimmed) {
    if (trimmed.size() > kClipboardLinkMaxBytes || utf8::contains_white_space(trimmed)) return false;
    const std::optional<UrlParts> url = parse_url(trimmed);
    if (!url || !is_fetchable_scheme(url->scheme)) return false;
    const std::string name = file_name_from_url(trimmed);
    if (category_for_file_name(name) != Category::Other) return true;
    if (name.ends_with(".torrent")) return true;
    return is_video_page_url(trimmed);
}

std::optional<std::string> watch_clipboard_step(ClipboardWatch& watch, bool monitor_on, const ClipboardText& text) {
    if (!monitor_on) {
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
