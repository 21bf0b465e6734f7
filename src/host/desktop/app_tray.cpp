/*
 * Builds the program's tray icon. app_tray_spec fixes its id, labels and a 32-pixel logo. create
 * routes the icon's events into a shared TrayCommandChannel, from which the window later drains
 * the commands. Clicking the icon or choosing a menu entry sends a command and then requests a
 * repaint; a change in tray presence only repaints.
 */
#include "host/desktop/app_tray.hpp"

#include <array>

#include "logo/logo.hpp"

namespace qvn {

namespace {

// Indexed by menu position, in the same order as menu_labels, so a change to one list needs the
// same change to the other.
constexpr std::array kMenuCommands{TrayCommand::ShowWindow, TrayCommand::PauseOrResumeAll, TrayCommand::Quit};

TrayIconSpec app_tray_spec() {
    TrayIconSpec spec;
    spec.id = "Quorvane";
    spec.title = "Quorvane";
    spec.tooltip = "Quorvane";
    spec.icon.push_back(logo_tray_pixmap(kTrayIconPixels));
    spec.menu_labels = {"Show Quorvane", "Pause or resume all downloads", "Quit"};
    return spec;
}

}  // namespace

TrayPixmap logo_tray_pixmap(int size) {
    const std::vector<std::uint8_t> rgba = render_logo(size, kLogoLight);
    TrayPixmap pixmap{size, size, std::vector<std::uint8_t>(rgba.size())};
    // Each pixel moves from R, G, B, A to A, R, G, B; for example, 10, 20, 30, 255 becomes 255,
    // 10, 20, 30. The i + 3 bound skips a trailing partial pixel.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        pixmap.argb[i] = rgba[i + 3];
        pixmap.argb[i + 1] = rgba[i];
        pixmap.argb[i + 2] = rgba[i + 1];
        pixmap.argb[i + 3] = rgba[i + 2];
    }
    return pixmap;
}

Result<std::unique_ptr<AppTray>> AppTray::create(std::function<void()> repaint, const TrayIconOptions& options) {
    // The event lambdas share ownership of the channel with the AppTray, so it lives as long as
    // either one holds it.
    auto channel = std::make_shared<TrayCommandChannel>();
    auto send = [channel, repaint](TrayCommand command) {
        channel->send(command);
        // An empty repaint function is skipped.
        if (repaint) repaint();
    };
    TrayIconEvents events;
    events.activated = [send] { send(TrayCommand::ShowWindow); };
    events.menu_chosen = [send](std::size_t index) {
        // An index beyond the known commands is ignored.
        if (index < kMenuCommands.size()) send(kMenuCommands[index]);
    };
    events.presence_changed = repaint;
    Result<std::unique_ptr<TrayIcon>> icon = TrayIcon::start(app_tray_spec(), std::move(events), options);
    if (!icon) return fail(icon.error());
    // The constructor is private, so the object is created with new here rather than with
    // make_unique.
    std::unique_ptr<AppTray> tray(new AppTray());
    tray->channel_ = std::move(channel);
    tray->icon_ = std::move(*icon);
    return tray;
}

}  // namespace qvn
