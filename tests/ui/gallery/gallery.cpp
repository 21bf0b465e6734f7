// Shows the own widgets, the glyphs and the tile icons in the light and the dark theme at zoom 1
// and 2, and saves one screenshot of each as gallery-<theme>-<zoom>x.png in the given folder.

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>

#include <fmt/format.h>

#include "gallery_capture.hpp"
#include "imgui.h"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/painting/glyphs.hpp"
#include "ui/status_line.hpp"
#include "ui/tiles/tile_icons.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widgets.hpp"

namespace qvn {
namespace {

// Page size in points. The capture makes a window of these sizes times the zoom, so at zoom 2 the
// window is 1640 by 1080 pixels.
constexpr float kPageWidth = 820.0f;
constexpr float kPageHeight = 540.0f;

// Values that the controls change from frame to frame. Each capture makes its own copy, so every
// screenshot starts from the same choices. The tile cache keeps the textures that
// prepare_tile_icon uploads, and later frames reuse them.
struct GalleryState {
    // The ids below run 0, 1, 2, so 1 selects the "Light" segment and style 0 selects "Graphite".
    std::uint8_t theme_choice = 1;
    std::uint8_t style_choice = 0;
    // One switch starts on and one starts off, so both states appear in the picture.
    bool switch_on = true;
    bool switch_off = false;
    TileTextureCache tiles;
};

TileColour tile_colour(Rgba c) { return TileColour{c.r, c.g, c.b, c.a}; }

// A running download for the status line in the gallery: 700 MiB in total, 270 MiB done, 6.2 MiB/s
// and 8 connections.
Download sample_download() {
    Download d;
    d.status = Status::Downloading;
    d.total = 734003200;
    d.downloaded = 283115520;
    d.speed_bps = 6.2 * 1024 * 1024;
    d.open_connections = 8;
    return d;
}

// The painter draws at the cursor but does not move it. The Dummy reserves the text's height plus
// 2 points, so the next item starts below the title.
void section_title(const Palette& palette, const char* text) {
    const FontRef font = ui_services().fonts.get(kBoldFamily, 12.0f);
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    DrawListPainter painter = window_painter();
    painter.text(font.font, font.size, {pos.x, pos.y}, palette.text_secondary, text);
    ImGui::Dummy(ImVec2(10.0f, font.size + 2.0f));
}

// Row one shows every glyph kind at 22 points, with centres 35 points apart, so kind 3 is centred
// 119 points in. Row two shows six glyphs at 36 points, 48 apart, centred 52 points down, so they
// reach down to 70 points.
void show_glyphs(const Palette& palette) {
    section_title(palette, "Glyphs");
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    DrawListPainter painter = window_painter();
    // Every index from 0 up to the count is cast to GlyphKind, so the kinds must be numbered
    // without gaps.
    for (int k = 0; k < kGlyphKindCount; ++k) {
        const Vec2 center{origin.x + 14.0f + 35.0f * static_cast<float>(k), origin.y + 14.0f};
        paint_glyph(painter, center, 22.0f, static_cast<GlyphKind>(k), palette.text);
    }
    const std::array<GlyphKind, 6> large{GlyphKind::Gear, GlyphKind::Retry, GlyphKind::Folder,
                                         GlyphKind::Warning, GlyphKind::Image, GlyphKind::Music};
    for (std::size_t i = 0; i < large.size(); ++i) {
        const Vec2 center{origin.x + 20.0f + 48.0f * static_cast<float>(i), origin.y + 52.0f};
        paint_glyph(painter, center, 36.0f, large[i], palette.accent);
    }
    // Painting does not move the cursor, so this reserves both rows: 74 points tall, and the page
    // width less the 20-point padding on each side.
    ImGui::Dummy(ImVec2(kPageWidth - 40.0f, 74.0f));
}

// Tile kinds 1 to 22 are drawn 35 points apart from a centre 16 points in, at 26 points each. Kind
// 22 is therefore centred at 751.
void show_tiles(const Palette& palette, GalleryState& state) {
    section_title(palette, "Tile icons");
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    UiServices& services = ui_services();
    const TextureUpload upload = services.textures.upload_function();
    DrawListPainter painter = window_painter();
    const Rgba colours[] = {palette.accent, palette.success, palette.warning, palette.danger, rgb_hex(0xaf52de)};
    for (int kind = 1; kind <= 22; ++kind) {
        // The colours cycle by kind modulo 5. Kind 1 gets success, kind 5 gets accent, and kind 6
        // gets success again.
        const Rgba colour = colours[kind % 5];
        const float cx = origin.x + 16.0f + 35.0f * static_cast<float>(kind - 1);
        const float cy = origin.y + 16.0f;
        const TileDraw draw = prepare_tile_icon(state.tiles, upload, cx, cy, 26.0f, services.pixels_per_point,
                                                static_cast<TileIcon>(kind), tile_colour(colour),
                                                palette.dark ? kTileDark : kTileLight);
        // prepare_tile_icon returns either a glyph to paint as vectors or a texture that is
        // already in the cache. The variant decides which draw call is used.
        if (const auto* glyph = std::get_if<TileGlyphDraw>(&draw)) {
            paint_glyph(painter, {cx, cy}, glyph->size_points, static_cast<GlyphKind>(glyph->glyph_kind), colour);
        } else {
            const auto& tile = std::get<TileTextureDraw>(draw);
            // The texture is placed as a square from its top-left corner, size_points wide on each
            // side.
            ImGui::GetWindowDrawList()->AddImage(reinterpret_cast<ImTextureID>(tile.texture), ImVec2(tile.left, tile.top),
                                                 ImVec2(tile.left + tile.size_points, tile.top + tile.size_points));
        }
    }
    // Reserves the tile row: its centre is 16 points down and it reaches 13 points below that.
    ImGui::Dummy(ImVec2(kPageWidth - 40.0f, 34.0f));
}

// Builds one frame of the whole page in a borderless, unmovable window that fills the display. The
// palette follows the host's current theme.
void show_page(GalleryState& state) {
    UiServices& services = ui_services();
    const Palette palette = make_palette(services.dark);
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(20.0f, 16.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin("gallery", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    // The three pops must match the three pushes above. They come straight after Begin because
    // Begin has already read these values.
    ImGui::PopStyleVar(3);

    {
        const FontRef heading = services.fonts.get(kDisplayFamily, 22.0f);
        const ImVec2 pos = ImGui::GetCursorScreenPos();
        DrawListPainter painter = window_painter();
        painter.text(heading.font, heading.size, {pos.x, pos.y}, palette.text, "Widgets and glyphs");
        ImGui::Dummy(ImVec2(10.0f, heading.size + 4.0f));
    }

    section_title(palette, "Segmented controls");
    // The ids match the values in state.theme_choice, and the control writes the clicked id back
    // into it.
    const std::array<SegmentItem, 3> themes{{{0, "Automatic"}, {1, "Light"}, {2, "Dark"}}};
    show_segmented_control(palette, state.theme_choice, themes);
    ImGui::SameLine(0.0f, 16.0f);
    const std::array<SegmentItem, 5> styles{{{0, "Graphite"}, {1, "Midnight"}, {2, "OLED"}, {3, "Mocha"}, {4, "Plum"}}};
    show_segmented_control(palette, state.style_choice, styles);

    section_title(palette, "Pill buttons, switches and the activity badge");
    show_pill_button(palette, "New Download", true, 28.0f);
    ImGui::SameLine();
    show_pill_button(palette, "Start", true, 36.0f);
    ImGui::SameLine();
    show_pill_button(palette, "Pause all", false, 28.0f);
    ImGui::SameLine(0.0f, 16.0f);
    const float switch_y = ImGui::GetCursorPosY();
    ImGui::SetCursorPosY(switch_y + 2.0f);
    show_toggle_switch(palette.accent, palette.dark, state.switch_on);
    ImGui::SameLine();
    ImGui::SetCursorPosY(switch_y + 2.0f);
    show_toggle_switch(palette.success, palette.dark, state.switch_off);
    ImGui::SameLine(0.0f, 16.0f);
    {
        const ImVec2 pos = ImGui::GetCursorScreenPos();
        DrawListPainter painter = window_painter();
        // The chevrons are centred 14 points down, in the middle of the 28-point Dummy that
        // reserves their space.
        paint_activity_chevrons(painter, pos.x, pos.y + 14.0f, palette.success);
        ImGui::Dummy(ImVec2(100.0f, 28.0f));
    }

    section_title(palette, "Action buttons and dialog icons");
    // The group makes the children below sit on one row. The item width that is pushed here must
    // be popped after EndChild.
    ImGui::BeginGroup();
    ImGui::PushItemWidth(300.0f);
    // 162 points tall: four rows of 36 points with three gaps of 6. The next two children use the
    // same height.
    ImGui::BeginChild("actions", ImVec2(300.0f, 4 * 36.0f + 3 * 6.0f), false, ImGuiWindowFlags_NoBackground);
    show_action_button(palette, "Download", ButtonKind::Primary);
    show_action_button(palette, "Cancel", ButtonKind::Secondary);
    show_action_button(palette, "Delete File", ButtonKind::DangerText);
    show_action_button(palette, "Delete", ButtonKind::Danger);
    ImGui::EndChild();
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    ImGui::SameLine(0.0f, 16.0f);
    ImGui::BeginChild("icons", ImVec2(150.0f, 4 * 36.0f + 3 * 6.0f), false, ImGuiWindowFlags_NoBackground);
    show_dialog_icon(palette.dark, palette.danger, GlyphKind::Trash);
    show_dialog_icon(palette.dark, palette.accent, GlyphKind::DownloadArrow);
    ImGui::EndChild();
    ImGui::SameLine(0.0f, 16.0f);
    ImGui::BeginChild("texts", ImVec2(190.0f, 4 * 36.0f + 3 * 6.0f), false, ImGuiWindowFlags_NoBackground);
    add_text_label(palette, "A secondary label wraps at the edge of its area like this one.");
    // The long name is laid out with a width limit of 180 points, inside a child 190 points wide.
    const SingleLineText cut = layout_single_line("a-very-long-file-name-that-never-fits.tar.gz",
                                                  services.fonts.get(kProportionalFamily, 13.5f), palette.text, 180.0f);
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    DrawListPainter painter = window_painter();
    cut.paint(painter, {pos.x, pos.y});
    // The line is painted without moving the cursor, so its measured height plus 4 points is
    // reserved here.
    ImGui::Dummy(ImVec2(180.0f, cut.size.y + 4.0f));
    // The line comes from sample_download, so the screenshot shows the real status-line format for
    // a running download.
    const SingleLineText status = layout_single_line(format_download_status_line(sample_download()),
                                                     services.fonts.get(kProportionalFamily, 12.0f),
                                                     palette.text_secondary, 180.0f);
    const ImVec2 status_pos = ImGui::GetCursorScreenPos();
    // The painter made for the "texts" child is reused, so every line in this column draws into
    // the same list.
    status.paint(painter, {status_pos.x, status_pos.y});
    ImGui::Dummy(ImVec2(180.0f, status.size.y + 4.0f));
    // Names from everywhere: each character comes from Inter or a fallback font once noted.
    for (const char* name : {"Cafe\u0301 \uD55C\uAD6D\uC5B4 \u7E41\u9AD4\u4E2D\u6587",
                             "\u0939\u093F\u0928\u094D\u0926\u0940 \u2460 \u2713 \u2318"}) {
        // Called each frame, before layout_single_line measures the same text.
        services.note_text(name);
        const SingleLineText shown =
            layout_single_line(name, services.fonts.get(kProportionalFamily, 13.5f), palette.text, 180.0f);
        const ImVec2 name_pos = ImGui::GetCursorScreenPos();
        shown.paint(painter, {name_pos.x, name_pos.y});
        ImGui::Dummy(ImVec2(180.0f, shown.size.y + 2.0f));
    }
    ImGui::EndChild();

    // After the last child the cursor moves to a new line below the tallest child, so the glyph
    // rows start under all three columns.
    show_glyphs(palette);
    show_tiles(palette, state);
    ImGui::End();
}

// The file name takes the theme and zoom, for example "gallery-dark-2x.png". The draw callback
// ignores the frame number. The state it holds by reference lives until capture_screenshot
// returns.
bool capture(const std::filesystem::path& folder, bool dark, int zoom) {
    const std::string file = fmt::format("gallery-{}-{}x.png", dark ? "dark" : "light", zoom);
    GalleryState state;
    return capture_screenshot(folder / file, static_cast<int>(kPageWidth), static_cast<int>(kPageHeight), zoom, dark,
                              [&](int) { show_page(state); });
}

}  // namespace
}  // namespace qvn

// Makes four screenshots in turn: light then dark at zoom 1, then both again at zoom 2. The exit
// code is 1 if any of them failed.
int main(int argc, char** argv) {
    const std::filesystem::path folder = qvn::screenshot_folder(argc, argv);
    bool ok = true;
    for (int zoom : {1, 2}) {
        // capture runs before the && with ok, so a failed screenshot does not stop the ones after
        // it from being taken.
        for (bool dark : {false, true}) ok = qvn::capture(folder, dark, zoom) && ok;
    }
    return ok ? 0 : 1;
}
