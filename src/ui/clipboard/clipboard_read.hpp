#pragma once
// Reading the clipboard for the window and for the clipboard watcher: its text with a time limit
// and a size cap, and the single link that a paste takes from it.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.hpp"
#include "platform/x11/clipboard_reader.hpp"

namespace qvn {

// A copied text longer than this (after trimming) is never a link; longer texts are not even read whole.
inline constexpr std::size_t kClipboardLinkMaxBytes = 4096;
// What a text field takes from the clipboard at most: room for a long list of links.
inline constexpr std::size_t kTextFieldPasteMaxBytes = 64 * 1024;
// How long a read may wait for the clipboard's owner: the watcher can afford more than the window
// thread, which must keep drawing.
inline constexpr std::chrono::milliseconds kWatcherReadLimit{500};
inline constexpr std::chrono::milliseconds kWindowReadLimit{100};

using ClipboardRead = Result<std::string, ClipboardReadError>;

// The clipboard's text as UTF-8: STRING is Latin-1, ill-formed UTF-8 gets U+FFFD. A text longer
// than `max_bytes` is TooLong.
ClipboardRead read_clipboard_text(ClipboardReader& reader, std::chrono::milliseconds limit,
                                  std::size_t max_bytes = kClipboardLinkMaxBytes);

// The trimmed text when it is a single http:// or https:// link (lower-case scheme, no white space).
std::optional<std::string> clipboard_link_in(std::string_view text);

// `read_clipboard_link`: the clipboard's link, or nothing (also when the read fails).
std::optional<std::string> read_clipboard_link(ClipboardReader& reader, std::chrono::milliseconds limit = kWindowReadLimit);

}  // namespace qvn
