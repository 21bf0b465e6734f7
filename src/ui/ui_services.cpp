#include "ui/ui_services.hpp"

#include "imgui.h"

namespace qvn {

void UiServices::request_repaint_after(std::chrono::milliseconds delay) {
    repaint.request_repaint_after(delay, RepaintScheduler::Clock::now());
}

void UiServices::replace_fonts(FontDefinitions defs) {
    pending_fonts_ = std::move(defs);
    fonts_dirty_ = true;
}

void UiServices::set_zoom(float factor) {
    if (factor == pixels_per_point) return;
    pixels_per_point = factor;
    fonts_dirty_ = true;
}

bool UiServices::apply_pending_fonts(ImFontAtlas& atlas) {
    if (!fonts_dirty_) return false;
    FontDefinitions defs = pending_fonts_ ? std::move(*pending_fonts_) : fonts.definitions();
    pending_fonts_.reset();
    fonts.install(atlas, std::move(defs), pixels_per_point);
    fonts_dirty_ = false;
    return true;
}

UiServices& ui_services() { return *static_cast<UiServices*>(ImGui::GetIO().UserData); }

void attach_ui_services(UiServices& services) { ImGui::GetIO().UserData = &services; }

}  // namespace qvn
