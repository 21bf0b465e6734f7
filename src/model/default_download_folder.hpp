#pragma once
// The folder new downloads go to by default: the user's Downloads folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qvn {

// What the choice is made from; each part may be missing.
struct DownloadFolderSources {
    std::optional<std::filesystem::path> home;          // the user's home folder
    std::optional<std::string> user_dirs;               // the text of user-dirs.dirs, when it could be read
    std::optional<std::filesystem::path> current_folder;
};

// With a home folder: XDG_DOWNLOAD_DIR of user-dirs.dirs, else ~/Downloads. Without one: the
// current folder, else an empty path.
std::filesystem::path choose_download_folder(const DownloadFolderSources& sources);

// The Downloads folder named by XDG_DOWNLOAD_DIR in the text of a user-dirs.dirs file, with
// $HOME expanded; nothing when the line is missing or unusable.
std::optional<std::filesystem::path> xdg_download_folder(std::string_view user_dirs,
                                                         const std::filesystem::path& home);

// The folder that `variable` (XDG_DESKTOP_DIR, XDG_DOWNLOAD_DIR, ...) names in the text of a
// user-dirs.dirs file, with $HOME expanded; nothing when the line is missing or unusable.
std::optional<std::filesystem::path> xdg_user_folder(std::string_view user_dirs, std::string_view variable,
                                                     const std::filesystem::path& home);

// The text of ${XDG_CONFIG_HOME:-~/.config}/user-dirs.dirs, when it can be read.
std::optional<std::string> read_user_dirs_file(const std::filesystem::path& home);

// Gathers the sources from the environment and the file system, then chooses.
std::filesystem::path default_download_folder();

}  // namespace qvn
