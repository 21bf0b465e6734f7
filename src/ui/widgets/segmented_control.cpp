/*
 * Paints a row of labelled segments on a rounded track and changes the selection on click. Widths
 * are measured first, so the track and the segments line up. Each segment gets its own item ID and
 * input handling through detail::interact. The selected segment is filled with the accent and
 * labelled in bold white.
 */
#include "ui/painting/draw_list_painter.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widget_item.hpp"

namespace qvn {

Rgba segmented_track_color(bool dark) { return dark ? rgb_hex(0x3a3a3e) : rgb_hex(0xe8e8ed); }

namespace {

// Used for both the bold and the regular labels, so both measure alike.
constexpr float kLabelSize = 12.5f;

// Each item is as wide as its label in the bold family plus 24.
std::vector<float> segment_widths(std::span<const SegmentItem> items) {
    const FontRef bold = ui_services().fonts.get(kBoldFamily, kLabelSize);
    std::vector<float> widths;
    // Measured in bold even for segments drawn in regular, so a segment keeps its width when the
    // selection moves.
    for (const SegmentItem& item : items) widths.push_back(detail::text_width(bold, item.label) + 24.0f);
    return widths;
}

float track_width(const std::vector<float>& widths) {
    float total = 0.0f;
    for (const float width : widths) total += width;
    // Adds 2 points of padding at each end of the track.
    return total + 4.0f;
}

}  // namespace

Vec2 segmented_control_size(std::span<const SegmentItem> items) { return {track_width(segment_widths(items)), 28.0f}; }

bool show_segmented_control(const Palette& palette, std::uint8_t& selected, std::span<const SegmentItem> items) {
    const FontSet& fonts = ui_services().fonts;
    const FontRef bold = fonts.get(kBoldFamily, kLabelSize);
    const FontRef regular = fonts.get(kProportionalFamily, kLabelSize);

    const std::vector<float> widths = segment_widths(items);
    const Response track = detail::allocate(ImVec2(track_width(widths), 28.0f), ImGui::GetID("qvn-seg-track"), detail::Sense::Hover);
    DrawListPainter painter = window_painter();
    painter.fill_rect(track.min, track.max, 9.0f, segmented_track_color(palette.dark));

    bool changed = false;
    float x = track.min.x + 2.0f;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SegmentItem& item = items[i];
        // The ID combines the label and the index, so two segments with the same label still
        // differ.
        ImGui::PushID("qvn-seg");
        ImGui::PushID(item.label.c_str());
        const ImGuiID id = ImGui::GetCurrentWindow()->GetID(static_cast<int>(i));
        ImGui::PopID();
        ImGui::PopID();

        // Each segment is inset 2 points from the top and bottom of the 28-point track, spanning y
        // from 2 to 26.
        const ImRect rect(ImVec2(x, track.min.y + 2.0f), ImVec2(x + widths[i], track.min.y + 26.0f));
        const Response response = detail::interact(rect, id, detail::Sense::Click);
        const Vec2 center{(rect.Min.x + rect.Max.x) / 2.0f, (rect.Min.y + rect.Max.y) / 2.0f};
        if (item.value == selected) {
            painter.fill_rect(response.min, response.max, 7.0f, palette.accent);
            detail::paint_centered_text(painter, bold, center, kWhite, item.label);
        } else {
            // Unselected segments get a faint text-coloured tint (alpha 20) while hovered.
            if (response.hovered) painter.fill_rect(response.min, response.max, 7.0f, with_alpha(palette.text, 20));
            detail::paint_centered_text(painter, regular, center, palette.text, item.label);
        }
        // Clicking the segment already selected reports no change.
        if (response.clicked && item.value != selected) {
            selected = item.value;
            changed = true;
        }
        x += widths[i];
    }
    return changed;
}

}  // namespace qvn
