/*
 * Drives a private ImGui context with no window. The constructor builds the context with a fixed
 * display size and real fonts. Mouse setters write straight into the IO state, while key, wheel
 * and text input are queued until begin_input moves them in once per frame. frame and bare_frame
 * wrap a body between NewFrame and Render. Every entry point that touches ImGui first makes this
 * context current, because the toolkit acts on one global current context; the destructor restores
 * the context that was current at construction.
 */
#include "ui/window/headless_ui.hpp"

#include "imgui.h"
#include "ui/window/input_keys.hpp"

namespace qvn {

HeadlessUi::HeadlessUi(Vec2 display_size) : previous_(ImGui::GetCurrentContext()) {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Null file names keep the test context from reading or writing ini and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(display_size.x, display_size.y);
    // The key map points ImGui's named keys at the same codes that press_key writes into KeysDown.
    io.KeyMap[ImGuiKey_Escape] = kKeyEscape;
    io.KeyMap[ImGuiKey_Enter] = kKeyEnter;
    io.KeyMap[ImGuiKey_V] = kKeyV;
    io.KeyMap[ImGuiKey_Insert] = kKeyInsert;
    attach_ui_services(services_);
    // No GL context exists, so textures are marked as having no graphics before anything tries to
    // upload.
    services_.textures.set_without_graphics(true);
    apply_visuals(services_.visuals);
    services_.replace_fonts(build_font_definitions(false));
    services_.apply_pending_fonts(*io.Fonts);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Building the RGBA atlas and giving it a nonzero id lets NewFrame accept the atlas as built;
    // no pixels go anywhere.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1)));
}

HeadlessUi::~HeadlessUi() {
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(previous_);
}

void HeadlessUi::move_mouse(Vec2 pos) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MousePos = ImVec2(pos.x, pos.y);
}

void HeadlessUi::set_mouse_down(bool down, MouseButton button) {
    ImGui::SetCurrentContext(context_);
    // Primary and Secondary index MouseDown as 0 and 1; the button stays down across frames until
    // set_mouse_down(false).
    ImGui::GetIO().MouseDown[static_cast<int>(button)] = down;
}

void HeadlessUi::press_escape(bool ctrl) { press_key(kKeyEscape, ctrl); }

// One key per frame: a second press before the frame replaces the first, while wheel turns and
// text accumulate.
void HeadlessUi::press_key(int key, bool ctrl, bool shift) {
    key_next_ = key;
    ctrl_next_ = ctrl;
    shift_next_ = shift;
}

void HeadlessUi::scroll_wheel(float lines) { wheel_next_ += lines; }

void HeadlessUi::type_text(const std::string& text) { text_next_ += text; }

// Gives back whichever context was current, so the clock can be read from inside another context's
// frame.
double HeadlessUi::time() const {
    ImGuiContext* current = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    const double t = ImGui::GetTime();
    ImGui::SetCurrentContext(current);
    return t;
}

void HeadlessUi::begin_input() {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // A font change between frames rebuilds the atlas, which must be marked built again before
    // NewFrame.
    if (services_.apply_pending_fonts(*io.Fonts)) {
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1)));
    }
    ImGui::GetStyle() = services_.dark ? services_.visuals.dark : services_.visuals.light;
    services_.repaint.begin_frame();
    // The first frame always uses 1/60 s: after set_frame_time(0.5), the first frame advances 1/60
    // s and only the second advances 0.5 s.
    io.DeltaTime = first_frame_ ? 1.0f / 60.0f : static_cast<float>(frame_time_);
    first_frame_ = false;
    // All keys are released each frame, so a pressed key is down for exactly one frame, and Ctrl
    // and Shift are set only together with it.
    for (bool& down : io.KeysDown) down = false;
    if (key_next_ >= 0) io.KeysDown[key_next_] = true;
    io.KeyCtrl = key_next_ >= 0 && ctrl_next_;
    io.KeyShift = key_next_ >= 0 && shift_next_;
    key_next_ = -1;
    io.MouseWheel = wheel_next_;
    wheel_next_ = 0.0f;
    if (!text_next_.empty()) io.AddInputCharactersUTF8(text_next_.c_str());
    text_next_.clear();
}

void HeadlessUi::frame(const std::function<void()>& body) {
    bare_frame([&] {
        const ImGuiIO& io = ImGui::GetIO();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
        ImGui::Begin("headless", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
        ImGui::PopStyleVar();
        body();
        ImGui::End();
    });
}

void HeadlessUi::bare_frame(const std::function<void()>& body) {
    begin_input();
    ImGui::NewFrame();
    body();
    ImGui::Render();
}

// Two frames, pressed then released, so widgets see a whole click; bare defaults to true, so body
// must open its own window unless bare is false.
void HeadlessUi::click(Vec2 pos, const std::function<void()>& body, MouseButton button, bool bare) {
    move_mouse(pos);
    set_mouse_down(true, button);
    bare ? bare_frame(body) : frame(body);
    set_mouse_down(false, button);
    bare ? bare_frame(body) : frame(body);
}

}  // namespace qvn
