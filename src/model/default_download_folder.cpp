/*
 * Picks the default download folder from the home folder and the XDG user-dirs file.
 * default_download_folder gathers the sources, and choose_download_folder applies the order:
 * XDG_DOWNLOAD_DIR from the file, then ~/Downloads, then the current folder. xdg_user_folder reads
 * the shell-style lines of user-dirs.dirs for any variable.
 */
#include "model/default_download_folder.hpp"

#include "platform/env_var.hpp"
#include "platform/files/user_dirs.hpp"
#include "platform/files/whole_file.hpp"

namespace qvn {
namespace {

std::string_view trim(std::string_view text) {
    // Only blanks, tabs and carriage returns, so CRLF lines work; text made only of these gives an
    // empty view.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The contents of a double-quoted shell word, with backslash escapes removed.
std::optional<std::string> unquote(std::string_view word) {
    // Only double-quoted words count; an unquoted value makes its line be skipped.
    if (word.size() < 2 || word.front() != '"' || word.back() != '"') return std::nullopt;
    word = word.substr(1, word.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // A backslash keeps the next character literally, and a lone trailing backslash is kept;
        // the word "My \"Files\"" gives My "Files".
        if (word[i] == '\\' && i + 1 < word.size()) ++i;
        out.push_back(word[i]);
    }
    return out;
}

}  // namespace

std::optional<std::filesystem::path> xdg_download_folder(std::string_view user_dirs,
                                                         const std::filesystem::path& home) {
    return xdg_user_folder(user_dirs, "XDG_DOWNLOAD_DIR", home);
}

std::optional<std::filesystem::path> xdg_user_folder(std::string_view user_dirs, std::string_view variable,
                                                     const std::filesystem::path& home) {
    // The variable name with "=" must open the trimmed line, so a line starting with "#" never
    // matches.
    const std::string key = std::string(variable) + "=";
    std::optional<std::filesystem::path> found;
    while (!user_dirs.empty()) {
        const auto end = user_dirs.find('\n');
        const std::string_view line = trim(user_dirs.substr(0, end));
        // A last line without a newline is still read.
        user_dirs = end == std::string_view::npos ? std::string_view{} : user_dirs.substr(end + 1);

        if (line.substr(0, key.size()) != key) continue;
        const std::optional<std::string> value = unquote(trim(line.substr(key.size())));
        if (!value) continue;
        const std::string_view text = *value;
        // $HOME alone or with a trailing slash is the home folder; "$HOME/Downloads" with home
        // /home/u gives /home/u/Downloads.
        if (text == "$HOME" || text == "$HOME/") {
            found = home;
        } else if (text.substr(0, 6) == "$HOME/") {
            found = home / text.substr(6);
        } else if (!text.empty() && text.front() == '/') {
            found = std::filesystem::path(text);
        }
        // The last valid line wins, as the file is read by a shell.
    }
    return found;
}

std::filesystem::path choose_download_folder(const DownloadFolderSources& sources) {
    // Without a home folder the user-dirs file is never consulted.
    if (sources.home) {
        if (sources.user_dirs) {
            if (auto folder = xdg_download_folder(*sources.user_dirs, *sources.home)) return *folder;
        }
        return *sources.home / "Downloads";
    }
    // An empty path when the current folder is unknown too.
    return sources.current_folder.value_or(std::filesystem::path{});
}

std::optional<std::string> read_user_dirs_file(const std::filesystem::path& home) {
    std::filesystem::path config_home = home / ".config";
    // The same absolute-path rule as the XDG data variables: an empty or relative XDG_CONFIG_HOME
    // falls back to ~/.config.
    if (auto variable = environment_variable("XDG_CONFIG_HOME"); variable && !variable->empty() &&
                                                                 variable->front() == '/') {
        config_home = *variable;
    }
    return read_whole_file(config_home / "user-dirs.dirs");
}

std::filesystem::path default_download_folder() {
    DownloadFolderSources sources;
    sources.home = home_folder();
    // Only the sources choose_download_folder will use are gathered: the current folder is looked
    // up only when there is no home.
    if (sources.home) {
        sources.user_dirs = read_user_dirs_file(*sources.home);
    } else {
        sources.current_folder = current_folder();
    }
    return choose_download_folder(sources);
}

}  // namespace qvn
