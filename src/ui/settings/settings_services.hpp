#pragma once
// What the Settings page's cards reach outside the page: the clock, the video tool update, the
// adapter list, the browsers, the desktop and the clipboard. The window
// run installs real ones; tests install fakes.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/download/network_clients.hpp"
#include "integration/browser_detection.hpp"
#include "ui/dialogs/folder_choice.hpp"
#include "ui/settings/browser_setup.hpp"

namespace qvn {

struct SettingsServices {
    std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
    // Starts the "Update Now" task on the engine's runtime and returns at once.
    std::function<void()> update_video_engine = [] {};
    AdapterLister list_adapters;  // none: the machine's usable adapters
    std::function<BrowserDetection()> detect_browsers;  // none: the browsers of this machine
    // Opens the desktop's folder picker at `start` without waiting; a chosen folder lands in `into`.
    std::function<void(const std::string& start, const std::shared_ptr<FolderChoice>& into)> pick_folder =
        [](const std::string&, const std::shared_ptr<FolderChoice>&) {};
    // Opens a folder in the desktop's file manager, without waiting.
    std::function<void(const std::filesystem::path& folder)> open_folder = [](const std::filesystem::path&) {};
    BrowserSetupSteps browser_setup = default_browser_setup_steps();

    // The running executable and the user's browser folders; nothing started, nothing copied.
    static BrowserSetupSteps default_browser_setup_steps();
};

}  // namespace qvn
