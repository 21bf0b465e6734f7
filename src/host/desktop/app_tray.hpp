#pragma once
// The program's tray icon: the light logo, the tooltip "Quorvane" and the menu "Show Quorvane",
// "Pause or resume all downloads", "Quit". Its clicks become TrayCommand values for the window,
// each followed by a repaint request so the window takes them at its next frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/desktop/tray_commands.hpp"
#include "platform/dbus/tray_icon.hpp"
#include "platform/result.hpp"

namespace qvn {

inline constexpr int kTrayIconPixels = 32;

// The logo at `size` pixels as a tray pixmap (A, R, G, B per pixel, straight alpha).
TrayPixmap logo_tray_pixmap(int size);

class AppTray final : public TrayCommandReceiver {
public:
    // Fails when the icon cannot be published (no session bus); the program then runs without tray.
    static Result<std::unique_ptr<AppTray>> create(std::function<void()> repaint, const TrayIconOptions& options = {});

    // Every command waiting, in the order the user gave them; never blocks.
    std::vector<TrayCommand> receive_all() override { return channel_->receive_all(); }
    void set_tooltip(const std::string& text) override { icon_->set_tooltip(text); }
    // Whether a tray shows the icon now, so that a hidden window can be brought back from it.
    bool present() const override { return icon_->present(); }

private:
    AppTray() = default;
    std::shared_ptr<TrayCommandChannel> channel_;
    std::unique_ptr<TrayIcon> icon_;
};

}  // namespace qvn
