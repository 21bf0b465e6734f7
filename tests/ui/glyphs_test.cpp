/*
 * Paints glyphs into a RecordingPainter and checks the recorded operations: stroke widths,
 * rectangle corner radii, bounds against the glyph's square, colours, and chosen points of the
 * gear and retry glyphs. The helpers only paint or sort the recorded ops, so each test reads plain
 * values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ui/painting/glyphs.hpp"
#include "ui/painting/recording_painter.hpp"

namespace qvn {
namespace {

// Paints in white, so the test that checks the fit can also check that every operation carries
// that colour.
RecordingPainter paint(GlyphKind kind, float size, Vec2 center = {0.0f, 0.0f}) {
    RecordingPainter painter;
    paint_glyph(painter, center, size, kind, kWhite);
    return painter;
}

// A set keeps only the distinct widths, so a glyph with many strokes of one width gives a single
// value.
std::set<float> stroke_widths(const RecordingPainter& painter) {
    std::set<float> widths;
    for (const PaintOp& op : painter.ops()) {
        if (op.kind == PaintOp::Kind::StrokePath || op.kind == PaintOp::Kind::StrokeRect ||
            op.kind == PaintOp::Kind::StrokeCircle) {
            widths.insert(op.width);
        }
    }
    return widths;
}

// Kept in paint order and with repeats, because the expected lists compare order and count.
std::vector<float> corner_radii(const RecordingPainter& painter) {
    std::vector<float> radii;
    for (const PaintOp& op : painter.ops()) {
        if (op.kind == PaintOp::Kind::FillRect || op.kind == PaintOp::Kind::StrokeRect) radii.push_back(op.radius);
    }
    return radii;
}

TEST(GlyphsTest, BaseStrokeHasAMinimumOfOneAndAHalfPoints) {
    // The base stroke is 0.13 of the size. At 100 that is 13; at 10 it would be 1.3, which is
    // raised to 1.5.
    EXPECT_FLOAT_EQ(glyph_stroke_width(100.0f), 13.0f);
    EXPECT_FLOAT_EQ(glyph_stroke_width(10.0f), 1.5f);
    EXPECT_EQ(stroke_widths(paint(GlyphKind::Close, 100.0f)), (std::set<float>{13.0f}));
    EXPECT_EQ(stroke_widths(paint(GlyphKind::Close, 10.0f)), (std::set<float>{1.5f}));
    // Line widths that scale the base stroke.
    EXPECT_EQ(stroke_widths(paint(GlyphKind::Trash, 100.0f)), (std::set<float>{0.9f * 13.0f, 0.7f * 13.0f}));
    EXPECT_EQ(stroke_widths(paint(GlyphKind::Gear, 100.0f)), (std::set<float>{1.2f * 13.0f, 13.0f}));
    EXPECT_EQ(stroke_widths(paint(GlyphKind::Search, 100.0f)), (std::set<float>{13.0f, 1.1f * 13.0f}));
    // Play's width of 8 at size 100 does not come from the 13-point base stroke.
    EXPECT_EQ(stroke_widths(paint(GlyphKind::Play, 100.0f)), (std::set<float>{8.0f}));
}

TEST(GlyphsTest, CornerRadiiAreWholePointsAtDialogIconSize) {
    const struct {
        GlyphKind kind;
        std::vector<float> radii;
    } cases[] = {
        {GlyphKind::Pause, {2, 2}},   {GlyphKind::Folder, {2}}, {GlyphKind::Trash, {2}},
        {GlyphKind::Apps, {2, 2, 2, 2}}, {GlyphKind::Image, {2}}, {GlyphKind::Video, {3}},
        {GlyphKind::Archive, {1}},
    };
    // Casting the kind to int makes a failure name the case.
    for (const auto& c : cases) EXPECT_EQ(corner_radii(paint(c.kind, 26.0f)), c.radii) << int(c.kind);
}

// A glyph of size 100 centred at (200, 100) must stay within x 150 to 250 and y 50 to 150. Blank
// is the one kind that records nothing.
TEST(GlyphsTest, EveryGlyphFitsItsSquare) {
    const Vec2 center{200.0f, 100.0f};
    for (int k = 0; k < kGlyphKindCount; ++k) {
        const auto kind = static_cast<GlyphKind>(k);
        const RecordingPainter painter = paint(kind, 100.0f, center);
        if (kind == GlyphKind::Blank) {
            EXPECT_TRUE(painter.ops().empty());
            continue;
        }
        ASSERT_FALSE(painter.ops().empty()) << k;
        const Bounds b = painter.bounds();
        EXPECT_GE(b.min.x, center.x - 50.0f) << k;
        EXPECT_GE(b.min.y, center.y - 50.0f) << k;
        EXPECT_LE(b.max.x, center.x + 50.0f) << k;
        EXPECT_LE(b.max.y, center.y + 50.0f) << k;
        for (const PaintOp& op : painter.ops()) EXPECT_EQ(op.color, kWhite) << k;
    }
}

TEST(GlyphsTest, ReachOfGearTeethAndRetryArrow) {
    const RecordingPainter gear = paint(GlyphKind::Gear, 100.0f);
    // The tooth to the right ends at 0.41 s.
    ASSERT_EQ(gear.ops()[0].points.size(), 2u);
    // The tooth starts at 0.30 of the size, on the horizontal axis.
    EXPECT_NEAR(gear.ops()[0].points[0].x, 30.0f, 1e-4);
    EXPECT_NEAR(gear.ops()[0].points[1].x, 41.0f, 1e-4);
    EXPECT_EQ(gear.ops()[0].points[1].y, 0.0f);
    const RecordingPainter retry = paint(GlyphKind::Retry, 100.0f);
    ASSERT_EQ(retry.ops()[0].points.size(), 25u);
    const Vec2 last = retry.ops()[0].points.back();
    // The arc has radius 30 and ends at angle -0.9 + 5.0 = 4.1 radians.
    EXPECT_NEAR(last.x, 30.0f * std::cos(-0.9f + 5.0f), 1e-3);
    EXPECT_NEAR(last.y, 30.0f * std::sin(-0.9f + 5.0f), 1e-3);
    // The arrowhead line follows the 25 arc dots.
    const PaintOp& head = retry.ops()[26];
    ASSERT_EQ(head.points.size(), 3u);
    EXPECT_EQ(head.points[1], last);
    // The arrowhead's far end is 17 points above, that is at a smaller y than, the arc's last
    // point.
    EXPECT_NEAR(head.points[2].y, last.y - 17.0f, 1e-3);
}

TEST(GlyphsTest, RoundPolylineDotsEveryPoint) {
    RecordingPainter painter;
    const std::vector<Vec2> points{{0, 0}, {10, 0}, {10, 10}};
    // A stroke of width 4 gives one open path, then one dot of radius 2 (half the width) at each
    // of the three points: four operations.
    paint_round_polyline(painter, points, 4.0f, kBlack);
    ASSERT_EQ(painter.ops().size(), 4u);
    EXPECT_EQ(painter.ops()[0].kind, PaintOp::Kind::StrokePath);
    EXPECT_FALSE(painter.ops()[0].closed);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(painter.ops()[i + 1].kind, PaintOp::Kind::FillCircle);
        EXPECT_EQ(painter.ops()[i + 1].points[0], points[i]);
        EXPECT_EQ(painter.ops()[i + 1].radius, 2.0f);
    }
}

TEST(GlyphsTest, FixedDotsDoNotFollowTheMinimumStroke) {
    // At 10 points the base stroke is clamped to 1.5, but the list bullets stay 0.07 s.
    const RecordingPainter list = paint(GlyphKind::List, 10.0f);
    // 0.07 of 10 points gives a radius of 0.7, whatever the stroke clamp does.
    EXPECT_FLOAT_EQ(list.ops()[0].radius, 0.7f);
    // The warning dot follows the stroke: 0.55 w.
    const RecordingPainter warning = paint(GlyphKind::Warning, 10.0f);
    // 0.55 of the clamped 1.5-point stroke gives 0.825.
    EXPECT_FLOAT_EQ(warning.ops().back().radius, 0.55f * 1.5f);
}

}  // namespace
}  // namespace qvn
