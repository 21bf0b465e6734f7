#pragma once
// What the program takes from the clipboard: a link pasted into the window, and the download links
// that the clipboard watcher notices.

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
// How long a read may wait for the clipboard's owner: the watcher can afford more than the window
// thread, which must keep drawing.
inline constexpr std::chrono::milliseconds kWatcherReadLimit{500};
inline constexpr std::chrono::milliseconds kWindowReadLimit{100};

using ClipboardText = Result<std::string, ClipboardReadError>;

// The clipboard's text as UTF-8: STRING is Latin-1, ill-formed UTF-8 gets U+FFFD.
ClipboardText read_clipboard_text(ClipboardReader& reader, std::chrono::milliseconds limit);

// The trimmed text when it is a single http:// or https:// link (lower-case scheme, no white space).
std::optional<std::string> clipboard_link_in(std::string_view text);

// `read_clipboard_link`: the clipboard's link, or nothing (also when the read fails).
std::optional<std::string> read_clipboard_link(ClipboardReader& reader, std::chrono::milliseconds limit = kWindowReadLimit);

// Whether a copied text is a download the watcher takes: one http(s) link to a file of a known
// kind, a .torrent or a page of a video site. `trimmed` is already trimmed.
bool is_watched_download_link(std::string_view trimmed);

// The watcher's memory between polls: the last text read, and whether the next new text is skipped.
struct ClipboardWatch {
    std::optional<std::string> remembered;  // none: nothing yet, or the last text was too long to read
    bool remembered_too_long = false;
    bool skip_next = true;
};

// One poll of the watcher: the link to submit, if the poll found one. `monitor_on` is the setting;
// `text` what the clipboard read gave.
std::optional<std::string> watch_clipboard_step(ClipboardWatch& watch, bool monitor_on, const ClipboardText& text);

}  // namespace qvn
