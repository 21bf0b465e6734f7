/*
 * Paints a 56-point square tile with a white glyph, centred in a 66-point-high full-width row. A
 * darker copy 2 points lower serves as its shadow.
 */
#include "ui/painting/draw_list_painter.hpp"
#include "ui/widgets/widget_item.hpp"

namespace qvn {

void show_dialog_icon(bool dark, Rgba tile_color, GlyphKind glyph) {
    // Hover sense only: the icon takes no clicks.
    const Response row =
        detail::allocate(ImVec2(ImGui::GetContentRegionAvail().x, 66.0f), ImGui::GetID("qvn-dialog-icon"), detail::Sense::Hover);
    const Vec2 center = (row.min + row.max) * 0.5f;
    const Vec2 half{28.0f, 28.0f};
    DrawListPainter painter = window_painter();
    painter.fill_rect(center - half + Vec2{0.0f, 2.0f}, center + half + Vec2{0.0f, 2.0f}, 14.0f,
                      with_alpha(kBlack, dark ? 80 : 30));
    painter.fill_rect(center - half, center + half, 14.0f, tile_color);
    paint_glyph(painter, center, 26.0f, glyph, kWhite);
}

}  // namespace qvn
