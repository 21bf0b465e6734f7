/*
 * Derives file names and folders for new downloads and splits a link box into its links.
 * LineCursor hands out the lines of a text one at a time. first_link_line trims each line and
 * returns the next one that is a link, and link_lines collects all of them. The remaining helpers
 * map a media mode to its extension and category, build the category folder path, and trim and
 * sanitize the names users give.
 */
#include "ui/dialogs/download_naming.hpp"

#include "engine/files/file_names.hpp"
#include "model/enum_names.hpp"

namespace qvn {

std::string_view media_extension(MediaMode mode) {
    switch (mode) {
        case MediaMode::Video:
            return "mp4";
        case MediaMode::Audio:
            return "m4a";
        case MediaMode::Mp3:
            return "mp3";
    }
    // Reached only by a value outside the enumerators; it falls back to mp4.
    return "mp4";
}

Category media_category(MediaMode mode) { return mode == MediaMode::Video ? Category::Video : Category::Music; }

std::string category_folder_text(const Settings& settings, Category category) {
    std::filesystem::path folder = settings.download_dir;
    // Example: a download folder D with category folders on gives D joined with the category's
    // name; with them off, D alone.
    if (settings.category_folders) folder /= std::string(category_name(category));
    return folder.string();
}

std::string trim_blanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kBlanks);
    // Example: "  a b \n" gives first 2 and last 4, so the length is 3 and the result is "a b".
    return std::string(text.substr(first, last - first + 1));
}

std::optional<std::string_view> LineCursor::next() {
    // An empty text starts done, so it yields no line at all rather than one empty line.
    if (done_) return std::nullopt;
    const auto end = rest_.find('\n');
    const std::string_view line = rest_.substr(0, end);
    // "a\nb" yields "a" and then "b"; "a\n" yields "a" and then one empty line, after which the
    // cursor is done.
    if (end == std::string_view::npos) {
        done_ = true;
    } else {
        rest_.remove_prefix(end + 1);
    }
    return line;
}

std::optional<std::string> first_link_line(LineCursor& lines) {
    while (const std::optional<std::string_view> line = lines.next()) {
        std::string trimmed = trim_blanks(*line);
        if (trimmed.starts_with("http://") || trimmed.starts_with("https://")) return trimmed;
    }
    return std::nullopt;
}

std::vector<std::string> link_lines(std::string_view text) {
    std::vector<std::string> links;
    LineCursor lines(text);
    while (std::optional<std::string> link = first_link_line(lines)) links.push_back(std::move(*link));
    return links;
}

std::string safe_given_name(std::string_view name) { return sanitize_file_name(trim_blanks(name)); }

}  // namespace qvn
