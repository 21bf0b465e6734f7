/*
 * Opens the native main window and drives its frame loop. run_main_window sets the engine's
 * repaint callbacks, builds the MainApp, the desktop services and the clipboard, and fills
 * FrameServices with lambdas that reach back into the host, the engine and the task runtime. Each
 * frame then calls update_main_window with the close request taken from the host.
 */
#include "ui/main_window/run_main_window.hpp"

#include "engine/operations.hpp"
#include "platform/desktop/desktop_services.hpp"
#include "ui/app/main_app.hpp"
#include "ui/fonts/fonts.hpp"
#include "ui/main_window/glfw_clipboard.hpp"
#include "ui/main_window/main_frame.hpp"
#include "ui/window/window_host.hpp"

namespace qvn {

namespace {

// The Settings page's cards reach the desktop, the clipboard and the clock through the frame's own.
void connect_settings_services(SettingsServices& settings, FrameServices& frame, const MainWindowStart& start) {
    settings.now = frame.now;
    // update_video_engine is replaced only when the start options provide one; otherwise the
    // settings keep the value they already hold.
    if (start.update_video_engine) settings.update_video_engine = start.update_video_engine;
    // These lambdas capture the frame services by reference. They may run only while
    // run_main_window's FrameServices is alive, which is until host.run returns.
    settings.pick_folder = [&frame](const std::string& start, const std::shared_ptr<FolderChoice>& into) {
        pick_folder_into(frame.desktop, start, into);
    };
    settings.open_folder = [&frame](const std::filesystem::path& folder) { frame.desktop.open_folder(folder); };
    settings.browser_setup.start_program = [&frame](const std::filesystem::path& program,
                                                    const std::vector<std::string>& arguments) {
        return frame.desktop.start_program(program, arguments);
    };
    settings.browser_setup.copy_text = [&frame](const std::string& text) { return frame.clipboard.copy_text(text); };
}

}  // namespace

Result<std::unique_ptr<WindowHost>> open_main_window(bool background) {
    WindowOptions options;
    options.title = "Quorvane";
    options.width = 1080;
    options.height = 720;
    options.min_width = 760;
    options.min_height = 500;
    // A background start creates the window hidden.
    options.visible = !background;
    options.window_class = "quorvane";
    // Close requests are held for the frame to take: update_main_window receives them through
    // host.take_close_request().
    options.hold_close_requests = true;
    return WindowHost::create(options);
}

void run_main_window(WindowHost& host, const std::shared_ptr<Engine>& engine, const std::shared_ptr<TaskRuntime>& runtime,
                     const MainWindowStart& start) {
    // The window is held weakly: a task that outlives it finds nothing to wake.
    engine->set_repaint(host.repaint_callback(), host.progress_repaint_callback());
    MainApp app = make_main_app(engine, runtime, MainAppStart{start.start_view, start.background},
                                std::chrono::steady_clock::now());
    // Without make_tray, tray_commands keeps whatever make_main_app gave it.
    if (start.make_tray) app.tray_commands = start.make_tray(host.repaint_callback());
    std::unique_ptr<DesktopServices> desktop = make_system_desktop_services();
    GlfwClipboard clipboard;
    clipboard.serve_text_fields();
    FrameServices services{host.window(), *desktop, clipboard};
    services.env_zoom = start.env_zoom;
    services.end_loop = [&host] { host.request_close(); };
    services.set_theme_preference = [&host](ThemeMode mode) { host.set_theme_preference(mode); };
    services.set_zoom = [&host](float factor) { host.set_zoom(factor); };
    services.load_fallback_fonts = [&host] { host.services().replace_fonts(build_font_definitions(true)); };
    services.set_memory_trim = start.set_memory_trim;
    // The probe and link-check lambdas capture the engine by value as a shared pointer, and the
    // runtime through that shared pointer, whereas the host lambdas capture by reference.
    services.start_media_probe = [engine, runtime](const std::string& url, std::shared_ptr<ProbeSlot> slot) {
        spawn_media_probe(engine, *runtime, url, std::move(slot));
    };
    connect_settings_services(app.settings_services, services, start);
    services.start_link_check = [engine, runtime](LinkCheckRequest request, std::shared_ptr<LinkCheckSlot> slot) {
        spawn_link_check(engine, *runtime, std::move(request), std::move(slot));
    };
    note_list_names(*engine, host.services());
    // host.run calls the frame function until the window closes. The services, clipboard and
    // desktop objects live on this stack for the whole loop, which the by-reference lambdas above
    // rely on.
    host.run([&] { update_main_window(app, services, host.take_close_request()); });
}

}  // namespace qvn
