#pragma once
// Naming rules shared by the quick Download popup and the New Download window: the folder a new
// download goes to, the extension and category of a video or audio choice, and the links of a
// link box.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/download.hpp"
#include "model/settings.hpp"

namespace qvn {

// "mp4" for Video, "m4a" for Audio, "mp3" for Mp3.
std::string_view media_extension(MediaMode mode);
// Video for Video; Music for Audio and Mp3.
Category media_category(MediaMode mode);

// The download folder, joined with the category's folder when category folders are on, as text.
std::string category_folder_text(const Settings& settings, Category category);

// Walks the lines of a text, one line a step.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : rest_(text), done_(text.empty()) {}
    // The next line without its line feed; none after the last one.
    std::optional<std::string_view> next();

private:
    std::string_view rest_;
    bool done_;
};

// The next link of the lines: each line trimmed, empty ones skipped, the first that starts with
// "http://" or "https://" (byte for byte) returned; lines that start otherwise are skipped.
std::optional<std::string> first_link_line(LineCursor& lines);

// The links of a link box: every result of first_link_line, in order.
std::vector<std::string> link_lines(std::string_view text);

// Blanks (space, tab, CR, LF, VT, FF) trimmed at both ends.
std::string trim_blanks(std::string_view text);

// A name given by a user or a browser, made safe to be a file name or a video tool's output name
// in the download folder; empty when nothing usable is left.
std::string safe_given_name(std::string_view name);

}  // namespace qvn
