/*
 * Opens a window sized to the page times the zoom, sets its zoom and theme, and runs its loop with
 * the caller's draw function once each frame. Every frame asks for another repaint so the loop
 * keeps going, and the sixth asks for a screenshot and then closes. Success means the file exists
 * after the loop.
 */
#include "gallery_capture.hpp"

#include <cstdio>

#include "ui/window/window_host.hpp"

namespace qvn {

std::filesystem::path screenshot_folder(int argc, char** argv) {
    // Without an argument the current folder is used. create_directories does nothing when the
    // folder is already there.
    const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
    std::filesystem::create_directories(folder);
    return folder;
}

bool capture_screenshot(const std::filesystem::path& file, int width, int height, int zoom, bool dark,
                        const std::function<void(int frame)>& draw) {
    auto created = WindowHost::create(WindowOptions{"Quorvane gallery", width * zoom, height * zoom, 0, 0, true});
    if (!created) {
        std::fprintf(stderr, "%s\n", created.error().c_str());
        return false;
    }
    WindowHost& host = **created;
    host.set_zoom(static_cast<float>(zoom));
    host.set_theme_preference(dark ? ThemeMode::Dark : ThemeMode::Light);
    int frame = 0;
    // A few frames let the layout settle (child sizes, hover state) before the capture.
    host.run([&] {
        draw(frame);
        ++frame;
        host.request_repaint();
        // draw has run for frames 0 to 5 when the screenshot is asked for.
        if (frame == 6) {
            host.request_screenshot(file);
            host.request_close();
        }
    });
    return std::filesystem::exists(file);
}

}  // namespace qvn
