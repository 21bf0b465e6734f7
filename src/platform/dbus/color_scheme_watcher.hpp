#pragma once
// The desktop's light or dark preference, from the desktop portal's org.freedesktop.appearance
// color-scheme: read at start and followed on change, on a bus thread of its own. Without a
// portal (or without a preference) the answer is light.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/result.hpp"

namespace qvn {

class BusLoop;

struct ColorSchemeOptions {
    std::optional<std::string> bus_address;  // none: the user's session bus
    std::string thread_name = "qvn-theme";
};

// The preference asked once, for a program that only needs it at one moment (the installed
// icon); light without a bus, a portal or a preference.
bool read_system_prefers_dark(const ColorSchemeOptions& options = {});

class ColorSchemeWatcher {
public:
    // `changed` runs on the watcher's thread after the preference changed. Fails only without a
    // session bus.
    static Result<std::unique_ptr<ColorSchemeWatcher>> start(std::function<void()> changed,
                                                             const ColorSchemeOptions& options = {});
    ~ColorSchemeWatcher();
    ColorSchemeWatcher(const ColorSchemeWatcher&) = delete;
    ColorSchemeWatcher& operator=(const ColorSchemeWatcher&) = delete;

    // Thread-safe.
    bool prefers_dark() const { return state_->dark.load(); }

    struct State {
        std::atomic<bool> dark{false};
        std::function<void()> changed;
    };

private:
    ColorSchemeWatcher() = default;
    std::unique_ptr<State> state_;
    std::unique_ptr<BusLoop> loop_;
};

}  // namespace qvn
