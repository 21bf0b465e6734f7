/*
 * Adds a line of body-style text as a row control. Its width is measured from the font before the
 * control is announced, so RowControls can right-align it. A Dummy then reserves the item, and the
 * text is painted at the position captured just before that.
 */
#include "ui/settings/row_text.hpp"

#include "imgui.h"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widget_item.hpp"

namespace qvn {

void add_row_text(RowControls& controls, std::string_view text, Rgba color) {
    const TextStyleFont& style = ui_services().visuals.text_style(TextStyle::Body);
    const FontRef font = ui_services().fonts.get(style.family, style.size);
    ui_services().note_text(text);
    const Vec2 size{detail::text_width(font, text), font.size};
    controls.add(size, [&] {
        const ImVec2 pos = ImGui::GetCursorScreenPos();
        ImGui::Dummy(ImVec2(size.x, size.y));
        DrawListPainter painter = window_painter();
        painter.text(font.font, font.size, {pos.x, pos.y}, color, text);
    });
}

}  // namespace qvn
