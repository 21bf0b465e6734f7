#pragma once
// A folder chosen in the desktop's folder picker, or why no picker opened, handed from the
// picker's thread to a later frame of the dialog that asked.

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
    void store_failure(std::string why) {
        std::lock_guard lock(mutex_);
        failure_ = std::move(why);
    }
    std::optional<std::string> take_failure() {
        std::lock_guard lock(mutex_);
        return std::exchange(failure_, std::nullopt);
    }

private:
    std::mutex mutex_;
    std::optional<std::string> folder_;
    std::optional<std::string> failure_;
};

// Opens the picker at `start`; a chosen folder, or why no picker opened, lands in `choice` while
// the dialog still holds it.
inline void pick_folder_into(DesktopServices& desktop, const std::string& start, const std::shared_ptr<FolderChoice>& choice) {
    std::weak_ptr<FolderChoice> weak = choice;
    desktop.pick_folder(start, [weak](FolderPick picked) {
        auto slot = weak.lock();
        if (!slot) return;
        if (!picked) {
            slot->store_failure(std::move(picked).error());
        } else if (*picked) {
            slot->store((*picked)->string());
        }
    });
}

}  // namespace qvn
