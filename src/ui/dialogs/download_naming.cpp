#include "ui/dialogs/download_naming.hpp"

#include "engine/file_names.hpp"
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
    return "mp4";
}

Category media_category(MediaMode mode) { return mode == MediaMode::Video ? Category::Video : Category::Music; }

std::string category_folder_text(const Settings& settings, Category category) {
    std::filesystem::path folder = settings.download_dir;
    if (settings.category_folders) folder /= std::string(category_name(category));
    return folder.string();
}

std::string trim_blanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> link_lines(std::string_view text) {
    std::vector<std::string> links;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string line = trim_blanks(text.substr(0, end));
        if (line.starts_with("http://") || line.starts_with("https://")) links.push_back(std::move(line));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return links;
}

std::string safe_given_name(std::string_view name) { return sanitize_file_name(trim_blanks(name)); }

}  // namespace qvn
