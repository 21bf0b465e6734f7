#pragma once
// A folder chosen in the desktop's folder picker, handed from the picker's thread to a later
// frame of the dialog that asked.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/desktop/desktop_services.hpp"

namespace qvn {

class FolderChoice {
public:
    void store(std::string folder) {
        std::lock_guard lock(mutex_);
        folder_ = std::move(folder);
    }
    std::optional<std::string> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(folder_, std::nullopt);
    }

private:
    std::mutex mutex_;
    std::optional<std::string> folder_;
};

// Opens the picker at `start`; a chosen folder lands in `choice` while the dialog still holds it.
inline void pick_folder_into(DesktopServices& desktop, const std::string& start, const std::shared_ptr<FolderChoice>& choice) {
    std::weak_ptr<FolderChoice> weak = choice;
    desktop.pick_folder(start, [weak](std::optional<std::filesystem::path> folder) {
        if (!folder) return;
        if (auto slot = weak.lock()) slot->store(folder->string());
    });
}

}  // namespace qvn
