/*
 * Draws text that wraps in the current area. The plain path hands the text to the toolkit's own
 * wrapped-text drawing, with the font, colour and wrap position pushed around it. The centred path
 * breaks the lines itself and draws each one into the window's draw list. Both paths record the
 * text with the UI services first.
 */
#include "ui/wrapped_text.hpp"

#include <algorithm>
#include <cfloat>

#include "imgui.h"
#include "ui/painting/color.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widget_item.hpp"

namespace qvn {

float body_text_size() { return ui_services().visuals.text_style(TextStyle::Body).size; }

std::string_view body_text_family() { return ui_services().visuals.text_style(TextStyle::Body).family; }

FontRef body_font() { return ui_services().fonts.get(body_text_family(), body_text_size()); }

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Lines broken at the toolkit's word-wrap positions, each drawn centred in `width`.
void centred_wrapped_lines(std::string_view text, FontRef font, Rgba color, float width) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ui_services().note_text(text);
    // Factor from the atlas font's own size to the wanted size, which the wrap search takes: a 13
    // px atlas font drawn at 26 gives 2.
    const float scale = font.size / font.font->FontSize;
    const char* p = text.data();
    const char* const end = p + text.size();
    float y = start.y;
    while (p < end) {
        const char* line_end = font.font->CalcWordWrapPositionA(scale, p, end, width);
        // A hard line break ends the line before the wrap position; the break itself is left in
        // the rest and skipped below as a blank.
        line_end = std::find(p, line_end, '\n');
        if (line_end == p) line_end = p + 1;  // an empty line, or a character wider than the area
        // Trailing blanks are left out of both the measured and the drawn part, so they don't pull
        // the line off centre.
        const char* shown_end = line_end;
        while (shown_end > p && is_blank(shown_end[-1])) --shown_end;
        const float line_width = font.font->CalcTextSizeA(font.size, FLT_MAX, 0.0f, p, shown_end).x;
        draw->AddText(font.font, font.size, ImVec2(start.x + std::max(0.0f, (width - line_width) / 2.0f), y),
                      to_draw_color(color), p, shown_end);
        y += font.size;
        p = line_end;
        while (p < end && is_blank(*p)) ++p;
    }
    // Reserves the drawn block in the layout, at least one line high even for empty text.
    ImGui::Dummy(ImVec2(width, std::max(font.size, y - start.y)));
}

}  // namespace

void body_text(std::string_view text, Rgba color, bool centred) {
    if (!centred) {
        wrapped_text(text, body_text_family(), body_text_size(), color);
        return;
    }
    const FontRef font = body_font();
    // With no font loaded at the body size, nothing is drawn and no space is reserved.
    if (font.font == nullptr) return;
    centred_wrapped_lines(text, font, color, ImGui::GetContentRegionAvail().x);
}

void wrapped_text(std::string_view text, std::string_view family, float size, Rgba color, float wrap_x) {
    ui_services().note_text(text);
    detail::ScopedFont font(ui_services().fonts.get(family, size));
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(to_draw_color(color)));
    // A wrap_x of 0 wraps at the area's right edge. The pushes are undone in reverse order.
    ImGui::PushTextWrapPos(wrap_x);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

}  // namespace qvn
