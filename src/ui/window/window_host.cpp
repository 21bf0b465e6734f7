#include "ui/window/window_host.hpp"

#include <GLFW/glfw3.h>

#include <cfloat>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "imgui.h"
#include "imgui_internal.h"
#include "backends/imgui_impl_glfw.h"
#include "backends/imgui_impl_opengl3.h"
#include "ui/window/glfw_native_window.hpp"

namespace qvn {
namespace {

// What GLFW said about its last failure, for the message that reports it.
std::string glfw_failure() {
    const char* description = nullptr;
    glfwGetError(&description);
    return description != nullptr ? description : "";
}

// GLFW is one library per process: initialised by the first window host, ended with the last.
Result<std::shared_ptr<void>> acquire_glfw() {
    static std::mutex mutex;
    static std::weak_ptr<void> shared;
    std::lock_guard lock(mutex);
    if (auto alive = shared.lock()) return alive;
    if (glfwInit() != GLFW_TRUE) {
        const std::string why = glfw_failure();
        return fail(why.empty() ? "Cannot open a window: no display" : "Cannot open a window: no display (" + why + ")");
    }
    std::shared_ptr<void> library(reinterpret_cast<void*>(1), [](void*) { glfwTerminate(); });
    shared = library;
    return library;
}

// The renderer makes its own font texture, four bytes a pixel from a copy of the whole atlas (16 MB
// at the usual size), together with its other objects; the program draws the glyphs from a texture
// of one byte a pixel instead (see begin_frame). Shown a one-pixel atlas while it makes them, the
// renderer spends nothing on a texture that would be thrown away at once.
void make_renderer_objects_without_font_texture(ImFontAtlas& atlas) {
    unsigned int white_pixel = 0xFFFFFFFFu;
    const int width = std::exchange(atlas.TexWidth, 1);
    const int height = std::exchange(atlas.TexHeight, 1);
    unsigned int* rgba = std::exchange(atlas.TexPixelsRGBA32, &white_pixel);
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    atlas.TexWidth = width;
    atlas.TexHeight = height;
    atlas.TexPixelsRGBA32 = rgba;
}

// The toolkit hides a window in the frame it first appears in while it measures it, and shows it in
// the next: that frame is needed even when nothing else asks for one.
bool toolkit_shows_a_window_next_frame() {
    const ImGuiContext& context = *ImGui::GetCurrentContext();
    for (const ImGuiWindow* window : context.Windows) {
        if (window->Active && (window->HiddenFramesCannotSkipItems > 0 || window->HiddenFramesCanSkipItems > 0)) {
            return true;
        }
    }
    return false;
}

// The work area of the primary monitor, where a window that is not made yet will appear.
std::optional<WindowSize> primary_work_area() {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (monitor == nullptr) return std::nullopt;
    int x = 0, y = 0, width = 0, height = 0;
    glfwGetMonitorWorkarea(monitor, &x, &y, &width, &height);
    if (width <= 0 || height <= 0) return std::nullopt;
    return WindowSize{width, height};
}

}  // namespace

Result<std::unique_ptr<WindowHost>> WindowHost::create(const WindowOptions& options) {
    std::unique_ptr<WindowHost> host(new WindowHost());
    Result<std::shared_ptr<void>> glfw = acquire_glfw();
    if (!glfw) return fail(glfw.error());
    host->glfw_ = std::move(*glfw);
    host->options_ = options;
    host->hold_close_requests_ = options.hold_close_requests;
    host->env_screenshot_ = screenshot_request_from_env();

    // The toolkit's context and fonts need no window, and rasterising the fonts and making the
    // window with its GL context are the two slowest steps of a start: the fonts are built on a
    // thread of their own meanwhile. Nothing else touches the toolkit until the thread is joined.
    IMGUI_CHECKVERSION();
    host->context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(host->context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing is stored through the toolkit
    io.LogFilename = nullptr;
    host->services_ = std::make_shared<UiServices>([] { glfwPostEmptyEvent(); });
    attach_ui_services(*host->services_);
    apply_visuals(host->services_->visuals);
    host->services_->replace_fonts(build_font_definitions(false));
    // Frames without a window draw nothing: their atlas needs no more than ASCII until it exists.
    if (!options.visible) host->services_->set_fonts_ascii_only(true);
    std::jthread font_build([&services = *host->services_, &atlas = *io.Fonts] { services.apply_pending_fonts(atlas); });

    if (!options.visible) {
        font_build.join();
        // Without a GL context nothing can be uploaded, and nothing is drawn before it exists.
        host->services_->textures.set_without_graphics(true);
        host->deferred_ = std::make_unique<DeferredNativeWindow>(
            WindowSize{options.width, options.height}, [raw = host.get()] { return raw->make_window_when_shown(); },
            [] { return primary_work_area(); });
        return host;
    }
    host->window_ = host->make_glfw_window(true);
    font_build.join();
    if (host->window_ == nullptr) return fail("Cannot open a window: " + glfw_failure());
    host->attach_renderer();
    return host;
}

GLFWwindow* WindowHost::make_glfw_window(bool visible) {
    const WindowOptions& options = options_;
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, options.resizable ? GLFW_TRUE : GLFW_FALSE);
    if (!options.window_class.empty()) {
        glfwWindowHintString(GLFW_X11_CLASS_NAME, options.window_class.c_str());
        glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.window_class.c_str());
    }
    GLFWwindow* window = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
    glfwDefaultWindowHints();
    if (window == nullptr) return nullptr;
    if (options.icon_size > 0 &&
        options.icon_rgba.size() == static_cast<std::size_t>(options.icon_size) * options.icon_size * 4) {
        GLFWimage icon{options.icon_size, options.icon_size, const_cast<unsigned char*>(options.icon_rgba.data())};
        glfwSetWindowIcon(window, 1, &icon);
    }
    if (options.centered) {
        int x = 0, y = 0, width = 0, height = 0;
        if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
            glfwGetMonitorWorkarea(monitor, &x, &y, &width, &height);
            glfwSetWindowPos(window, x + (width - options.width) / 2, y + (height - options.height) / 2);
        }
    }
    if (options.min_width > 0 || options.min_height > 0) {
        glfwSetWindowSizeLimits(window, options.min_width, options.min_height, GLFW_DONT_CARE, GLFW_DONT_CARE);
    }
    return window;
}

void WindowHost::attach_renderer() {
    glfw_native_ = std::make_unique<GlfwNativeWindow>(window_);
    glfwSetWindowUserPointer(window_, this);
    glfwSetWindowCloseCallback(window_, &WindowHost::on_close_request);
    glfwMakeContextCurrent(window_);
    // The loop paces its frames itself: a swap interval can stall a swap for good on a virtual
    // display (Xvfb with the software renderer).
    glfwSwapInterval(0);

    ImGuiIO& io = ImGui::GetIO();
    // The backend puts in a clipboard of its own; one the program set up before it stays.
    const auto get_clipboard = io.GetClipboardTextFn;
    const auto set_clipboard = io.SetClipboardTextFn;
    void* const clipboard_owner = io.ClipboardUserData;
    // Installed before the toolkit's own callbacks, which pass every event on to them.
    watch_input();
    ImGui_ImplGlfw_InitForOpenGL(window_, true);
    if (clipboard_owner != nullptr) {
        io.GetClipboardTextFn = get_clipboard;
        io.SetClipboardTextFn = set_clipboard;
        io.ClipboardUserData = clipboard_owner;
    }
    // Key events pass through the tap latch on their way to the toolkit's own callback.
    glfwSetKeyCallback(window_, &WindowHost::on_key);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    make_renderer_objects_without_font_texture(*io.Fonts);
    renderer_ready_ = true;
}

NativeWindow* WindowHost::make_window_when_shown() {
    ImGui::SetCurrentContext(context_);
    window_ = make_glfw_window(false);
    if (window_ == nullptr) {
        std::fprintf(stderr, "Cannot open the window: %s\n", glfw_failure().c_str());
        return nullptr;
    }
    attach_renderer();
    // What was "uploaded" so far got names only: icons are made again, as textures now.
    services_->textures.set_without_graphics(false);
    services_->app_icons = AppIconCache{};
    services_->tiles = TileTextureCache{};
    services_->set_fonts_ascii_only(false);
    // This frame was built for no window; the next one is drawn at once, in full.
    window_made_this_frame_ = true;
    return glfw_native_.get();
}

NativeWindow& WindowHost::window() {
    if (deferred_) return *deferred_;
    return *glfw_native_;
}

WindowHost::~WindowHost() {
    if (window_ != nullptr) glfwMakeContextCurrent(window_);
    if (services_) services_->textures.clear();
    font_texture_ = Texture{};
    if (context_ != nullptr) {
        ImGui::SetCurrentContext(context_);
        if (renderer_ready_) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplGlfw_Shutdown();
        }
        ImGui::DestroyContext(context_);
    }
    if (window_ != nullptr) glfwDestroyWindow(window_);
}

void WindowHost::set_theme_preference(ThemeMode mode) {
    theme_ = mode;
    request_repaint();
}

void WindowHost::set_system_theme_source(std::function<bool()> system_prefers_dark) {
    system_prefers_dark_ = std::move(system_prefers_dark);
}

void WindowHost::set_zoom(float factor) {
    services_->set_zoom(factor);
    request_repaint();
}

void WindowHost::request_repaint() { services_->repaint.request_repaint(); }

std::function<void()> WindowHost::repaint_callback() {
    std::weak_ptr<UiServices> weak = services_;
    return [weak] {
        if (auto services = weak.lock()) services->repaint.request_repaint();
    };
}

std::function<void()> WindowHost::progress_repaint_callback() {
    std::weak_ptr<UiServices> weak = services_;
    return [weak] {
        if (auto services = weak.lock()) services->repaint.request_progress_repaint(RepaintScheduler::Clock::now());
    };
}

void WindowHost::request_screenshot(std::filesystem::path path) { screenshot_path_ = std::move(path); }

void WindowHost::request_close() { close_requested_ = true; }

void WindowHost::on_close_request(GLFWwindow* window) {
    auto* host = static_cast<WindowHost*>(glfwGetWindowUserPointer(window));
    if (host == nullptr || !host->hold_close_requests_) return;
    // The frame decides: hide, ask, or let it through with request_close.
    glfwSetWindowShouldClose(window, GLFW_FALSE);
    host->close_request_pending_ = true;
    host->request_repaint();
}

void WindowHost::on_key(GLFWwindow* window, int key, int scancode, int action, int mods) {
    auto* host = static_cast<WindowHost*>(glfwGetWindowUserPointer(window));
    if (host != nullptr) host->pacer_.note_input();
    if (host != nullptr && key != GLFW_KEY_UNKNOWN) {
        if (action == GLFW_PRESS) host->key_taps_.on_press(key);
        if (action == GLFW_RELEASE && !host->key_taps_.release_now(key)) return;
    }
    ImGui_ImplGlfw_KeyCallback(window, key, scancode, action, mods);
}

void WindowHost::note_input(GLFWwindow* window) {
    if (auto* host = static_cast<WindowHost*>(glfwGetWindowUserPointer(window))) host->pacer_.note_input();
}

void WindowHost::watch_input() {
    glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double, double) { note_input(w); });
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int, int, int) { note_input(w); });
    glfwSetScrollCallback(window_, [](GLFWwindow* w, double, double) { note_input(w); });
    glfwSetCharCallback(window_, [](GLFWwindow* w, unsigned int) { note_input(w); });
    glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int) { note_input(w); });
    glfwSetCursorEnterCallback(window_, [](GLFWwindow* w, int) { note_input(w); });
    // The window's content was lost or its size changed: it is drawn again like after input.
    glfwSetWindowRefreshCallback(window_, [](GLFWwindow* w) { note_input(w); });
    glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int, int) { note_input(w); });
}

bool WindowHost::take_close_request() { return std::exchange(close_request_pending_, false); }

bool WindowHost::effective_dark() const {
    switch (theme_) {
        case ThemeMode::Light:
            return false;
        case ThemeMode::Dark:
            return true;
        case ThemeMode::Automatic:
            break;
    }
    return system_prefers_dark_ ? system_prefers_dark_() : false;
}

bool WindowHost::window_visible() const {
    return window_ != nullptr && glfwGetWindowAttrib(window_, GLFW_VISIBLE) == GLFW_TRUE;
}

bool WindowHost::close_asked_by_window() const {
    return window_ != nullptr && glfwWindowShouldClose(window_) == GLFW_TRUE;
}

void WindowHost::begin_frame() {
    ImGui::SetCurrentContext(context_);
    UiServices& services = *services_;
    pacer_.start_frame(RepaintScheduler::Clock::now());
    services.repaint.begin_frame();
    ImGuiIO& io = ImGui::GetIO();
    if (services.apply_pending_fonts(*io.Fonts)) font_texture_ = Texture{};
    services.dark = effective_dark();
    ImGui::GetStyle() = services.dark ? services.visuals.dark : services.visuals.light;
    if (window_ != nullptr) {
        feed_window_input();
    } else {
        feed_input_without_window();
    }
    ImGui::NewFrame();
}

// A window that is not made yet has its size and no pointer, keys or text.
void WindowHost::feed_input_without_window() {
    ImGuiIO& io = ImGui::GetIO();
    const float zoom = services_->pixels_per_point;
    const WindowSize size = deferred_->size();
    io.DisplaySize = ImVec2(static_cast<float>(size.width) / zoom, static_cast<float>(size.height) / zoom);
    io.DisplayFramebufferScale = ImVec2(zoom, zoom);
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    io.FontGlobalScale = 1.0f / zoom;
    const double now = glfwGetTime();
    io.DeltaTime = last_frame_time_ > 0.0 && now > last_frame_time_ ? static_cast<float>(now - last_frame_time_) : 1.0f / 60.0f;
    last_frame_time_ = now;
}

void WindowHost::feed_window_input() {
    UiServices& services = *services_;
    ImGuiIO& io = ImGui::GetIO();
    ImGui_ImplOpenGL3_NewFrame();
    if (!font_texture_.valid()) {
        // The glyphs need one byte a pixel, not the renderer's four.
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
        font_texture_ = upload_alpha_texture(width, height, pixels);
        io.Fonts->SetTexID(font_texture_.id());
    }
    // Once uploaded, the atlas's own pixels only hold memory; a rebuild of the fonts makes them again.
    io.Fonts->ClearTexData();
    for (const int key : key_taps_.begin_frame()) {
        ImGui_ImplGlfw_KeyCallback(window_, key, glfwGetKeyScancode(key), GLFW_RELEASE, 0);
    }
    ImGui_ImplGlfw_NewFrame();
    // The backend measures in screen pixels; the interface is laid out in points.
    const float zoom = services.pixels_per_point;
    int fb_width = 0;
    int fb_height = 0;
    glfwGetFramebufferSize(window_, &fb_width, &fb_height);
    io.DisplaySize = ImVec2(io.DisplaySize.x / zoom, io.DisplaySize.y / zoom);
    if (io.DisplaySize.x > 0.0f && io.DisplaySize.y > 0.0f) {
        io.DisplayFramebufferScale = ImVec2(static_cast<float>(fb_width) / io.DisplaySize.x,
                                            static_cast<float>(fb_height) / io.DisplaySize.y);
    }
    if (io.MousePos.x != -FLT_MAX) io.MousePos = ImVec2(io.MousePos.x / zoom, io.MousePos.y / zoom);
    io.FontGlobalScale = 1.0f / zoom;
}

void WindowHost::end_frame() {
    // Stock widgets show the pointing hand like the program's own.
    if (ImGui::IsAnyItemHovered() && ImGui::GetMouseCursor() == ImGuiMouseCursor_Arrow) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    ImGui::Render();
    if (toolkit_shows_a_window_next_frame()) services_->repaint.request_repaint();
    // Nobody sees a hidden window: its frame ran the program's logic, and that is all it needs.
    const bool made_now = std::exchange(window_made_this_frame_, false);
    shown_ = pacer_.finish_frame(window_visible() && !made_now);
    if (made_now) pacer_.note_input();
    if (shown_) render_frame();
}

void WindowHost::render_frame() {
    int fb_width = 0;
    int fb_height = 0;
    glfwGetFramebufferSize(window_, &fb_width, &fb_height);
    glViewport(0, 0, fb_width, fb_height);
    const ImVec4 clear = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    glClearColor(clear.x, clear.y, clear.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    ++frame_count_;
    if (env_screenshot_ && frame_count_ == env_screenshot_->frame) {
        if (auto saved = save_framebuffer_png(env_screenshot_->path, fb_width, fb_height); !saved) {
            std::fprintf(stderr, "%s\n", saved.error().c_str());
        }
        close_requested_ = true;
    }
    if (screenshot_path_) {
        if (auto saved = save_framebuffer_png(*screenshot_path_, fb_width, fb_height); !saved) {
            std::fprintf(stderr, "%s\n", saved.error().c_str());
        }
        screenshot_path_.reset();
    }
    glfwSwapBuffers(window_);
}

void WindowHost::wait_for_work() {
    const UiServices& services = *services_;
    // A key tap's release and a screenshot that waits for its frame come like input, at once.
    if (key_taps_.holds_releases() || (env_screenshot_ && shown_ && frame_count_ < env_screenshot_->frame)) {
        pacer_.note_input();
    }
    for (;;) {
        FramePacer::Demand demand{services.repaint.frame_wanted_now(FramePacer::Clock::now()),
                                  services.repaint.deadline(), services.repaint.animation_deadline()};
        if (services.animations.in_progress(ImGui::GetTime())) demand.animation = FramePacer::Clock::time_point{};
        const std::optional<FramePacer::Clock::time_point> due = pacer_.next_frame(demand);
        const auto now = FramePacer::Clock::now();
        if (due && *due <= now) {
            glfwPollEvents();
            return;
        }
        if (due) {
            glfwWaitEventsTimeout(std::chrono::duration<double>(*due - now).count());
        } else {
            glfwWaitEvents();
        }
        // Otherwise it was a repaint request or an event that needs no frame: look again.
        if (pacer_.input_pending() || close_requested_ || close_asked_by_window()) return;
    }
}

void WindowHost::run(const std::function<void()>& frame) {
    glfwMakeContextCurrent(window_);
    close_requested_ = false;
    while (!close_requested_ && !close_asked_by_window()) {
        begin_frame();
        frame();
        end_frame();
        if (close_requested_) break;
        wait_for_work();
    }
}

}  // namespace qvn
