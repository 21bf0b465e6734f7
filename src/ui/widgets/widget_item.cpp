/*
 * Low-level plumbing for the custom widgets: reserving layout space, registering an item with the
 * toolkit and turning its state into a Response. allocate reserves space at the cursor and then
 * calls interact, which does the shared hover and click work. ScopedFont switches the toolkit's
 * font and size for its lifetime, and the text helpers measure and centre strings for painting.
 */
#include "ui/widgets/widget_item.hpp"

namespace qvn::detail {

Response interact(const ImRect& rect, ImGuiID id, Sense sense) {
    Response response;
    response.min = vec(rect.Min);
    response.max = vec(rect.Max);
    // An item that is clipped or rejected reports only its rectangle, with every flag false.
    if (!ImGui::ItemAdd(rect, id)) return response;
    if (sense == Sense::Click) {
        bool hovered = false;
        bool held = false;
        response.clicked = ImGui::ButtonBehavior(rect, id, &hovered, &held);
        response.hovered = hovered;
        // Pressed needs the pointer still over the item, so dragging off while the button is held
        // clears it.
        response.pressed = held && hovered;
        if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    } else {
        // Hover-only areas never claim the hovered id, so controls inside them still get clicks.
        response.hovered = ImGui::IsItemHovered();
    }
    return response;
}

Response allocate(ImVec2 size, ImGuiID id, Sense sense) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImVec2 pos = window->DC.CursorPos;
    // The rectangle is taken from the cursor before ItemSize advances the cursor past it.
    const ImRect rect(pos, ImVec2(pos.x + size.x, pos.y + size.y));
    ImGui::ItemSize(size);
    return interact(rect, id, sense);
}

ScopedFont::ScopedFont(FontRef font) : font_(font.font), old_scale_(font.font->Scale) {
    const float base = font_->FontSize * ImGui::GetIO().FontGlobalScale;
    // The scale turns the font's baked size into the requested size after the global scale. For
    // example, a 16 font at global scale 1 asked for 12 gets a scale of 0.75. A zero base falls
    // back to 1.
    font_->Scale = base > 0.0f ? font.size / base : 1.0f;
    ImGui::PushFont(font_);
}

ScopedFont::~ScopedFont() {
    // Restored first: popping re-reads the scale when the font below is this same font.
    font_->Scale = old_scale_;
    ImGui::PopFont();
}

std::string_view shown_label(std::string_view label) {
    // Only the first "##" counts, so "Save##a##b" shows as "Save".
    const std::size_t hidden = label.find("##");
    return hidden == std::string_view::npos ? label : label.substr(0, hidden);
}

float text_width(FontRef font, std::string_view text) {
    if (font.font == nullptr) return 0.0f;
    return font.font->CalcTextSizeA(font.size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

void paint_centered_text(Painter& painter, FontRef font, Vec2 center, Rgba color, std::string_view text) {
    if (text.empty() || font.font == nullptr) return;
    const ImVec2 size = font.font->CalcTextSizeA(font.size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    painter.text(font.font, font.size, {center.x - size.x / 2.0f, center.y - size.y / 2.0f}, color, text);
}

}  // namespace qvn::detail
