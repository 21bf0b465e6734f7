/*
 * Implements the Painter interface by forwarding each shape to the toolkit draw list held in
 * list_. It converts Vec2 to ImVec2, and converts premultiplied Rgba to the straight-alpha value
 * through to_draw_color. Every method first drops calls that would draw nothing: a zero alpha, a
 * non-positive width or radius, or too few points. Text also reports its characters to the UI
 * services before it is drawn. window_painter wraps the current window's draw list, so it only
 * works while a window is being built.
 */
#include "ui/painting/draw_list_painter.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "imgui.h"
#include "ui/ui_services.hpp"

namespace qvn {
namespace {

ImVec2 im(Vec2 v) { return ImVec2(v.x, v.y); }

bool visible(Rgba color) { return color.a != 0; }

// Copies the points because the draw list takes a pointer to ImVec2, not Vec2. This costs one
// allocation per call.
std::vector<ImVec2> to_im(std::span<const Vec2> points) {
    std::vector<ImVec2> out;
    out.reserve(points.size());
    for (Vec2 p : points) out.push_back(im(p));
    return out;
}

}  // namespace

void DrawListPainter::stroke_path(std::span<const Vec2> points, bool closed, float width, Rgba color) {
    // A polyline needs at least two points, so an empty span or a single point draws nothing.
    if (width <= 0.0f || !visible(color) || points.size() < 2) return;
    const std::vector<ImVec2> pts = to_im(points);
    // The point count is narrowed to int because the toolkit's API takes an int.
    list_->AddPolyline(pts.data(), static_cast<int>(pts.size()), to_draw_color(color),
                       closed ? ImDrawFlags_Closed : ImDrawFlags_None, width);
}

void DrawListPainter::fill_convex(std::span<const Vec2> points, Rgba color) {
    // Fewer than three points enclose no area.
    if (!visible(color) || points.size() < 3) return;
    const std::vector<ImVec2> pts = to_im(points);
    list_->AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), to_draw_color(color));
}

void DrawListPainter::fill_circle(Vec2 center, float radius, Rgba color) {
    if (!visible(color) || radius <= 0.0f) return;
    list_->AddCircleFilled(im(center), radius, to_draw_color(color));
}

void DrawListPainter::stroke_circle(Vec2 center, float radius, float width, Rgba color) {
    if (!visible(color) || width <= 0.0f || radius <= 0.0f) return;
    // A segment count of 0 lets the toolkit choose how many segments the circle gets.
    list_->AddCircle(im(center), radius, to_draw_color(color), 0, width);
}

void DrawListPainter::fill_ellipse(Vec2 center, Vec2 radii, Rgba color) {
    if (!visible(color)) return;
    // The ellipse is approximated by a 32-point convex polygon with an angle step of 2π/32. Point
    // i lies at centre + (rx cos a, ry sin a).
    constexpr int kSegments = 32;
    std::array<Vec2, kSegments> points;
    for (int i = 0; i < kSegments; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSegments;
        points[static_cast<std::size_t>(i)] = {center.x + radii.x * std::cos(angle),
                                               center.y + radii.y * std::sin(angle)};
    }
    // The radii are not checked here, so zero radii give a polygon of coincident points.
    // fill_convex repeats the visibility test.
    fill_convex(points, color);
}

void DrawListPainter::fill_rect(Vec2 min, Vec2 max, float corner_radius, Rgba color) {
    if (!visible(color)) return;
    // There is no width test, and corner_radius goes to the toolkit unchanged.
    list_->AddRectFilled(im(min), im(max), to_draw_color(color), corner_radius);
}

void DrawListPainter::stroke_rect(Vec2 min, Vec2 max, float corner_radius, float width, Rgba color) {
    if (!visible(color) || width <= 0.0f) return;
    // The toolkit's own rectangle outline is moved half a pixel inwards; this one stays on the edge.
    list_->PathRect(im(min), im(max), corner_radius);
    // The closed flag joins the last corner back to the first.
    list_->PathStroke(to_draw_color(color), ImDrawFlags_Closed, width);
}

void DrawListPainter::text(ImFont* font, float size, Vec2 pos, Rgba color, std::string_view text) {
    if (!visible(color) || text.empty()) return;
    // Every drawn text reports its characters, so a name in any script gets its glyphs from Inter or
    // a fallback font by the next frame instead of "?".
    ui_services().note_text(text);
    // Begin and end pointers are passed, so the text does not need to be null-terminated, which a
    // string_view does not promise.
    list_->AddText(font, size, im(pos), to_draw_color(color), text.data(), text.data() + text.size());
}

DrawListPainter window_painter() { return DrawListPainter(ImGui::GetWindowDrawList()); }

}  // namespace qvn
