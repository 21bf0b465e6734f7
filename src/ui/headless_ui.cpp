/*
 * Runs toolkit frames in a private context with no window, for tests. The constructor remembers
 * whichever context was current, creates its own, sets the display size and fonts, and builds the
 * font atlas; the destructor destroys its context and makes the remembered one current again.
 * Every input setter and frame switches to the private context first. press_escape only records
 * the key, and the next frame applies it and clears it, so Escape is down for exactly one frame.
 */
#include "ui/headless_ui.hpp"

#include "imgui.h"

namespace qvn {
namespace {
// The slot in KeysDown that KeyMap points Escape at; frame writes the synthetic press into this
// same slot.
constexpr int kEscapeIndex = 256;
}

HeadlessUi::HeadlessUi(Vec2 display_size) : previous_(ImGui::GetCurrentContext()) {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // With no ini or log file names, the tests write no settings or log files to disk.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(display_size.x, display_size.y);
    io.KeyMap[ImGuiKey_Escape] = kEscapeIndex;
    attach_ui_services(services_);
    apply_visuals(services_.visuals);
    services_.replace_fonts(build_font_definitions(false));
    services_.apply_pending_fonts(*io.Fonts);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // The atlas has to be built and given a texture id before NewFrame; the pixels are not
    // uploaded anywhere, because nothing renders the draw data.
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

void HeadlessUi::set_mouse_down(bool down) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MouseDown[0] = down;
}

void HeadlessUi::press_escape(bool ctrl) {
    escape_next_ = true;
    ctrl_next_ = ctrl;
}

// Puts the caller's current context back afterwards, so the clock can be read while another
// context is current.
double HeadlessUi::time() const {
    ImGuiContext* current = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    const double t = ImGui::GetTime();
    ImGui::SetCurrentContext(current);
    return t;
}

void HeadlessUi::frame(const std::function<void()>& body) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // apply_pending_fonts returns true when it changed the atlas; in that case the atlas is
    // rebuilt and given an id again before NewFrame reads it.
    if (services_.apply_pending_fonts(*io.Fonts)) {
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1)));
    }
    ImGui::GetStyle() = services_.dark ? services_.visuals.dark : services_.visuals.light;
    services_.repaint.begin_frame();
    // The first frame always advances 1/60 s, whatever set_frame_time said: after
    // set_frame_time(0.5) the first frame's DeltaTime is 1/60 and the second one's is 0.5.
    io.DeltaTime = first_frame_ ? 1.0f / 60.0f : static_cast<float>(frame_time_);
    first_frame_ = false;
    // Clearing escape_next_ here makes the next frame see Escape up, which the toolkit reads as a
    // release; Ctrl counts only while Escape is held.
    io.KeysDown[kEscapeIndex] = escape_next_;
    io.KeyCtrl = escape_next_ && ctrl_next_;
    escape_next_ = false;

    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::Begin("headless", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    // The padding is read when Begin runs, so it can be popped at once and body keeps the caller's
    // style.
    ImGui::PopStyleVar();
    body();
    ImGui::End();
    ImGui::Render();
}

}  // namespace qvn
