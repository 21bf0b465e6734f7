/*
 * Shows an hour and a minute as two range-limited drag-number fields joined by a colon, each
 * zero-padded, and writes a field back into its byte only when show_drag_number reports a change.
 * time_picker_size adds up the same pieces that show_time_picker lays out.
 */
#include "ui/controls/time_picker.hpp"

#include <cmath>

#include <fmt/format.h>

#include "imgui.h"
#include "ui/controls/drag_number.hpp"
#include "ui/widgets/widget_item.hpp"

namespace qvn {

namespace {

constexpr float kFieldWidth = 34.0f;
constexpr float kDragSpeed = 0.25f;

float colon_width() { return ImGui::CalcTextSize(":").x; }

// Widens the byte to the 64-bit value that show_drag_number edits; the caller's maximum of 23 or
// 59 keeps the narrowing back into the byte lossless.
bool show_time_part(std::uint8_t& field, const char* id, std::uint64_t maximum) {
    std::uint64_t value = field;
    DragNumberSpec spec;
    spec.id = id;
    spec.minimum = 0;
    spec.maximum = maximum;
    spec.speed = kDragSpeed;
    spec.shown = format_time_part(static_cast<double>(field));
    spec.width = kFieldWidth;
    if (!show_drag_number(value, spec).changed) return false;
    field = static_cast<std::uint8_t>(value);
    return true;
}

}  // namespace

std::string format_time_part(double value) { return fmt::format("{:02}", static_cast<long long>(std::trunc(value))); }

Vec2 time_picker_size() {
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Two fields and the colon, plus one item spacing on each side of the colon from the two
    // SameLine calls.
    return {2.0f * kFieldWidth + 2.0f * spacing + colon_width(), drag_number_height()};
}

void show_time_picker(std::uint8_t& hour, std::uint8_t& minute, const char* id_salt) {
    ImGui::PushID(id_salt);
    ImGui::BeginGroup();
    show_time_part(hour, "hour", 23);
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(":");
    ImGui::SameLine();
    show_time_part(minute, "minute", 59);
    ImGui::EndGroup();
    ImGui::PopID();
}

}  // namespace qvn
