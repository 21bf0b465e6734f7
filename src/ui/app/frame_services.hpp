#pragma once
// What the frame reaches outside the GUI context: the native window, the desktop, the
// clipboard and the clock. The window run supplies real ones; tests supply fakes.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/new_downloads/link_check.hpp"
#include "engine/new_downloads/probe_slot.hpp"
#include "integration/browser_detection.hpp"
#include "platform/desktop/desktop_services.hpp"
#include "ui/theme.hpp"
#include "ui/window/native_window.hpp"

namespace qvn {

class ClipboardText {
public:
    virtual ~ClipboardText() = default;
    // Puts the text on the clipboard; false when it did not get there.
    virtual bool copy_text(const std::string& text) = 0;
    // An http:// or https:// link on the clipboard, when there is one.
    virtual std::optional<std::string> read_link() = 0;
    // The text of the first paste a text field made since the last call, if any.
    virtual std::optional<std::string> take_text_field_paste() = 0;
};

struct FrameServices {
    FrameServices(NativeWindow& window_in, DesktopServices& desktop_in, ClipboardText& clipboard_in)
        : window(window_in), desktop(desktop_in), clipboard(clipboard_in) {}

    NativeWindow& window;
    DesktopServices& desktop;
    ClipboardText& clipboard;
    std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
    // QVN_ZOOM, read once at start.
    std::optional<std::string> env_zoom;
    // Follows the system when the theme is Automatic.
    std::function<bool()> system_prefers_dark = [] { return false; };
    // Ends the window loop (the close that goes through).
    std::function<void()> end_loop = [] {};
    // Replaces the fonts by the set with the system fallbacks.
    std::function<void()> load_fallback_fonts = [] {};
    // The toolkit's theme preference (Automatic follows the system).
    std::function<void(ThemeMode)> set_theme_preference = [](ThemeMode) {};
    // The zoom factor (pixels per point).
    std::function<void(float)> set_zoom = [](float) {};
    // Whether the trimmer may give memory back (the window is hidden and shows no popup).
    std::function<void(bool)> set_memory_trim = [](bool) {};
    // Starts a probe of a video page that fills `slot` and asks for a repaint; while the slot is
    // empty a video is added with the best quality.
    std::function<void(const std::string& url, std::shared_ptr<ProbeSlot> slot)> start_media_probe =
        [](const std::string&, std::shared_ptr<ProbeSlot>) {};
    // Starts a check of a link that fills `slot` and asks for a repaint.
    std::function<void(LinkCheckRequest request, std::shared_ptr<LinkCheckSlot> slot)> start_link_check =
        [](const LinkCheckRequest&, std::shared_ptr<LinkCheckSlot>) {};
    // The supported browsers installed for this user (looks at the file system).
    std::function<std::vector<InstalledBrowser>()> detect_browsers = [] { return detect_installed_browsers(); };
};

}  // namespace qvn
