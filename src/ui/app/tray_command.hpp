#pragma once
// What the tray asks of the main window, and the window's side of the tray.

#include <cstdint>
#include <string>
#include <vector>

namespace qvn {

enum class TrayCommand : std::uint8_t { ShowWindow = 0, PauseOrResumeAll = 1, Quit = 2 };

// The receiving end of the tray's commands; present only when a tray icon was made.
class TrayCommandReceiver {
public:
    virtual ~TrayCommandReceiver() = default;
    // Every command waiting, in order, without blocking.
    virtual std::vector<TrayCommand> receive_all() = 0;
    virtual void set_tooltip(const std::string& text) = 0;
    // Whether a tray shows the icon now: only then can a hidden window be brought back from it.
    virtual bool present() const { return true; }
};

}  // namespace qvn
