#pragma once
// What the window asks of the desktop: open a file in its program, show it in its folder, and
// let the user pick a folder. Paths travel as argv entries or percent-encoded file:// URIs,
// never through a shell. Every call returns at once; the work runs on threads of the object.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/folder_picker.hpp"
#include "platform/result.hpp"

namespace qvn {

class DesktopServices {
public:
    virtual ~DesktopServices() = default;
    virtual void open_file(const std::filesystem::path& path) = 0;
    virtual void show_in_folder(const std::filesystem::path& path) = 0;
    virtual void open_folder(const std::filesystem::path& folder) = 0;
    // Starts `program` detached with `arguments` as its argv entries and does not wait for it; the
    // failure is the system's text for why it could not start. The child is reaped when it ends.
    virtual Result<void> start_program(const std::filesystem::path& program, const std::vector<std::string>& arguments) = 0;
    // `done` runs on another thread with the chosen folder, nothing when the user cancelled, or
    // why no picker could be opened.
    virtual void pick_folder(const std::filesystem::path& start, std::function<void(FolderPick)> done) = 0;
};

// xdg-open; org.freedesktop.FileManager1.ShowItems (ShowFolders for a folder) on the session bus,
// else xdg-open of the folder; zenity, else kdialog.
std::unique_ptr<DesktopServices> make_system_desktop_services();

}  // namespace qvn
