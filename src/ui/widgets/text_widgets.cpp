/*
 * Text helpers for the widgets. add_text_label draws a wrapped label in the palette's secondary
 * colour through the toolkit's own text widget and reports where it landed. layout_single_line
 * cuts a string to a width with a trailing ellipsis and measures it once, so the result can be
 * painted later through any Painter. The cut moves by whole UTF-8 characters through next_char, so
 * it never splits a multibyte sequence.
 */
#include <algorithm>

#include "ui/ui_services.hpp"
#include "ui/widgets/widget_item.hpp"

namespace qvn {

void SingleLineText::paint(Painter& painter, Vec2 top_left) const {
    painter.text(font.font, font.size, top_left, color, text);
}

Response add_text_label(const Palette& palette, std::string_view text) {
    detail::ScopedFont font(ui_services().fonts.get(kProportionalFamily, 12.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(to_draw_color(palette.text_secondary)));
    // A wrap position of 0 wraps at the right edge of the window's content region, so the label
    // reflows with the window.
    ImGui::PushTextWrapPos(0.0f);
    ui_services().note_text(text);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    Response response;
    response.min = detail::vec(ImGui::GetItemRectMin());
    response.max = detail::vec(ImGui::GetItemRectMax());
    response.hovered = ImGui::IsItemHovered();
    return response;
}

namespace {

// Returns the byte index where the character after the one at i starts, skipping UTF-8
// continuation bytes (10xxxxxx). It returns text.size() when i is at or past the last character.
std::size_t next_char(std::string_view text, std::size_t i) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xc0u) == 0x80u) ++i;
    return i;
}

}  // namespace

SingleLineText layout_single_line(std::string_view text, FontRef font, Rgba color, float max_width) {
    static constexpr std::string_view kEllipsis = "\xe2\x80\xa6";
    // Widths below 10 are raised to 10, so a zero or negative width still gets a cut rather than
    // an empty line.
    const float width = std::max(max_width, 10.0f);
    SingleLineText line{std::string(text), font, color, {}};
    if (detail::text_width(font, text) > width) {
        // Keep the longest prefix that still fits with the ellipsis, cutting anywhere.
        std::size_t keep = 0;
        // Each pass tries one more whole character. If even the first character plus the ellipsis
        // overflows, keep stays 0 and the line is the ellipsis alone.
        for (std::size_t end = next_char(text, 0); end <= text.size(); end = next_char(text, end)) {
            std::string candidate(text.substr(0, end));
            candidate += kEllipsis;
            if (detail::text_width(font, candidate) > width) break;
            keep = end;
            if (end == text.size()) break;
        }
        line.text = std::string(text.substr(0, keep));
        line.text += kEllipsis;
    }
    // With a null font the text is still cut (text_width returns 0, so nothing is cut), but size
    // stays at its default.
    if (font.font != nullptr) {
        const ImVec2 size = font.font->CalcTextSizeA(font.size, FLT_MAX, 0.0f, line.text.data(),
                                                     line.text.data() + line.text.size());
        line.size = detail::vec(size);
    }
    return line;
}

}  // namespace qvn
