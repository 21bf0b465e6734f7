#pragma once
// The thread "qvn-clipboard": while the setting clipboard_monitor is on it looks at the clipboard
// every 900 ms and submits each newly copied download link with the source "clipboard".

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/clock.hpp"
#include "engine/engine.hpp"
#include "engine/task_runtime.hpp"

namespace qvn {

struct ClipboardWatcherOptions {
    std::optional<std::string> display;  // none: the DISPLAY of the environment
    std::chrono::milliseconds poll_interval{900};
    std::chrono::milliseconds read_limit{500};
    Clock* clock = nullptr;  // none: the system's clock
};

class ClipboardWatcher {
public:
    ClipboardWatcher(std::shared_ptr<Engine> engine, std::shared_ptr<TaskRuntime> runtime,
                     ClipboardWatcherOptions options = {});
    // Ends the thread at its next wait (the program itself never does: it ends with the process).
    ~ClipboardWatcher();
    ClipboardWatcher(const ClipboardWatcher&) = delete;
    ClipboardWatcher& operator=(const ClipboardWatcher&) = delete;

private:
    std::jthread thread_;
};

}  // namespace qvn
