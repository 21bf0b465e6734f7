/*
 * Reads the clipboard's text as UTF-8 and picks out a single web link from it. A failed read and a
 * text that is not a link both yield nothing.
 */
#include "ui/clipboard/clipboard_read.hpp"

#include "model/text/utf8.hpp"

namespace qvn {

ClipboardRead read_clipboard_text(ClipboardReader& reader, std::chrono::milliseconds limit, std::size_t max_bytes) {
    auto read = reader.read_text(limit, max_bytes);
    if (!read) return fail(read.error());
    // The reader reports whether the bytes came as Latin-1; only other bytes go through UTF-8
    // repair.
    return read->latin1 ? utf8::from_latin1(read->bytes) : utf8::make_valid(read->bytes);
}

std::optional<std::string> clipboard_link_in(std::string_view text) {
    const std::string_view trimmed = utf8::trim_white_space(text);
    const bool link = trimmed.starts_with("http://") || trimmed.starts_with("https://");
    // Inner white space, as in two links on separate lines, rejects the whole text.
    if (!link || utf8::contains_white_space(trimmed)) return std::nullopt;
    return std::string(trimmed);
}

std::optional<std::string> read_clipboard_link(ClipboardReader& reader, std::chrono::milliseconds limit) {
    const ClipboardRead text = read_clipboard_text(reader, limit);
    if (!text) return std::nullopt;
    return clipboard_link_in(*text);
}

}  // namespace qvn
