#pragma once
// The download links that the clipboard watcher notices.

#include <optional>
#include <string>
#include <string_view>

#include "ui/clipboard/clipboard_read.hpp"

namespace qvn {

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
std::optional<std::string> watch_clipboard_step(ClipboardWatch& watch, bool monitor_on, const ClipboardRead& text);

}  // namespace qvn
