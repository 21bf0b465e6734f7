/*
 * Forwards repaint and animation requests to the scheduler with the services' own clock, and
 * defers font and zoom changes. Those changes only stash new definitions or set a dirty flag until
 * apply_pending_fonts rebuilds the atlas between frames. ui_services reaches the instance through
 * the GUI context's user data, which attach_ui_services sets.
 */
#include "ui/ui_services.hpp"

#include "imgui.h"

namespace qvn {

void UiServices::request_repaint_after(std::chrono::milliseconds delay) {
    repaint.request_repaint_after(delay, now());
}

void UiServices::request_animation_frame(RepaintScheduler::Clock::duration delay) {
    repaint.request_animation_frame(delay, now());
}

void UiServices::replace_fonts(FontDefinitions defs) {
    // Kept aside rather than handed to the font set now, so the atlas of the frame in progress is
    // left alone.
    pending_fonts_ = std::move(defs);
    fonts_dirty_ = true;
    repaint.request_repaint();  // the next frame draws with them
}

void UiServices::set_fonts_ascii_only(bool ascii_only) {
    // The flag makes the next apply_pending_fonts rebuild the atlas; unlike replace_fonts, no
    // repaint is asked for here.
    fonts.set_ascii_only(ascii_only);
    fonts_dirty_ = true;
}

void UiServices::set_zoom(float factor) {
    // An unchanged factor leaves the atlas as it is, so setting the same zoom every frame costs
    // nothing.
    if (factor == pixels_per_point) return;
    pixels_per_point = factor;
    fonts_dirty_ = true;
}

void UiServices::note_text(std::string_view utf8) {
    // A repaint is requested only when the font set reports the text as needing something new.
    if (fonts.note_text(utf8)) repaint.request_repaint();
}

bool UiServices::apply_pending_fonts(ImFontAtlas& atlas) {
    if (pending_fonts_) {
        // Definitions are swapped in first, so the build below uses them.
        fonts.set_definitions(std::move(*pending_fonts_));
        pending_fonts_.reset();
    }
    // Characters noted during the frame also force a rebuild, so they get glyphs.
    if (fonts.take_new_characters()) fonts_dirty_ = true;
    if (!fonts_dirty_) return false;
    fonts.build(atlas, pixels_per_point);
    fonts_dirty_ = false;
    return true;
}

// Only valid after attach_ui_services has stored a pointer in this context's UserData.
UiServices& ui_services() { return *static_cast<UiServices*>(ImGui::GetIO().UserData); }

void attach_ui_services(UiServices& services) { ImGui::GetIO().UserData = &services; }

}  // namespace qvn
