#pragma once
// The painter that draws into one of the toolkit's draw lists.

#include "ui/painting/painter.hpp"

struct ImDrawList;

namespace qvn {

class DrawListPainter final : public Painter {
public:
    explicit DrawListPainter(ImDrawList* list) : list_(list) {}

    void stroke_path(std::span<const Vec2> points, bool closed, float width, Rgba color) override;
    void fill_convex(std::span<const Vec2> points, Rgba color) override;
    void fill_circle(Vec2 center, float radius, Rgba color) override;
    void stroke_circle(Vec2 center, float radius, float width, Rgba color) override;
    void fill_ellipse(Vec2 center, Vec2 radii, Rgba color) override;
    void fill_rect(Vec2 min, Vec2 max, float corner_radius, Rgba color) override;
    void stroke_rect(Vec2 min, Vec2 max, float corner_radius, float width, Rgba color) override;
    void text(ImFont* font, float size, Vec2 pos, Rgba color, std::string_view text) override;

private:
    ImDrawList* list_;
};

// A painter over the current window's draw list (valid during a frame).
DrawListPainter window_painter();

}  // namespace qvn
