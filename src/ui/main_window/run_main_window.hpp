#pragma once
// Opens the main window on the display and runs its loop until the close goes through.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.hpp"
#include "engine/task_runtime.hpp"
#include "platform/result.hpp"

namespace qvn {

class WindowHost;
class TrayCommandReceiver;

struct MainWindowStart {
    bool background = false;                 // "--background": the window starts hidden
    std::optional<std::string> start_view;  // QVN_VIEW
    std::optional<std::string> env_zoom;    // QVN_ZOOM
    std::function<void(bool)> set_memory_trim = [](bool) {};
    // Makes the tray icon, given the window's repaint request; none, or nothing made: no tray.
    std::function<std::unique_ptr<TrayCommandReceiver>(std::function<void()> repaint)> make_tray;
    // Starts the video tool's "Update Now" task; none: the button only shows its toast.
    std::function<void()> update_video_engine;
};

// The native window, created before the engine starts so that a missing display is found first.
Result<std::unique_ptr<WindowHost>> open_main_window(bool background);

// Installs the engine's repaint callback (it holds the window weakly), builds the MainApp and
// runs frames until the window closes.
void run_main_window(WindowHost& host, const std::shared_ptr<Engine>& engine, const std::shared_ptr<TaskRuntime>& runtime,
                     const MainWindowStart& start);

}  // namespace qvn
