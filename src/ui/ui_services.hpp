#pragma once
// What the widgets of one GUI context share: fonts, visuals, timed transitions and repaint
// requests. The window host (or the headless harness) owns it and attaches it to its context.

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

#include "logo/app_icon.hpp"
#include "ui/fonts/font_set.hpp"
#include "ui/painting/texture.hpp"
#include "ui/tiles/tile_icons.hpp"
#include "ui/visuals.hpp"
#include "ui/widgets/animation.hpp"
#include "ui/window/repaint.hpp"

namespace qvn {

struct UiServices {
    // `wake` interrupts the window loop's wait; callable from any thread.
    explicit UiServices(std::function<void()> wake = {}) : repaint(std::move(wake)) {}

    FontSet fonts;
    Visuals visuals;
    AnimationStore animations;
    RepaintScheduler repaint;
    TextureStore textures;  // needs the window's graphics context to upload and release
    AppIconCache app_icons;
    TileTextureCache tiles;
    bool dark = false;               // the base theme in effect
    float pixels_per_point = 1.0f;   // the zoom factor
    // The clock of the repaint requests; tests replace it.
    std::function<RepaintScheduler::Clock::time_point()> now = [] { return RepaintScheduler::Clock::now(); };

    // Asks for a frame after `delay`.
    void request_repaint_after(std::chrono::milliseconds delay);
    // A running animation shows something new after `delay` (at once by default). The window
    // draws these frames at most 30 times a second, and never while it is hidden.
    void request_animation_frame(RepaintScheduler::Clock::duration delay = {});

    // Font set and zoom changes take effect from the next frame on.
    void replace_fonts(FontDefinitions defs);
    // See FontSet::set_ascii_only; the whole atlas is built again for the next frame when it ends.
    void set_fonts_ascii_only(bool ascii_only);
    void set_zoom(float factor);
    // For every text from outside the program that a frame shows (file names, addresses, errors,
    // what the user typed or pasted): a character the atlas lacks is added from the next frame
    // on, which this asks for. Cheap for characters seen before.
    void note_text(std::string_view utf8);
    // Called between frames: rebuilds the atlas when fonts or zoom changed or a noted character
    // needs a glyph; true when it did, so the renderer must upload the atlas again.
    bool apply_pending_fonts(ImFontAtlas& atlas);

private:
    std::optional<FontDefinitions> pending_fonts_;
    bool fonts_dirty_ = false;
};

// The services of the current GUI context; only valid during a frame of a context set up by the
// window host or the headless harness.
UiServices& ui_services();

// Attaches `services` to the current GUI context.
void attach_ui_services(UiServices& services);

}  // namespace qvn
