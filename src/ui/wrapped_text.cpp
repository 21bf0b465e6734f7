#include "ui/wrapped_text.hpp"

#include "imgui.h"
#include "ui/painting/color.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widget_item.hpp"

namespace qvn {

float body_text_size() { return ui_services().visuals.text_style(TextStyle::Body).size; }

void wrapped_text(std::string_view text, std::string_view family, float size, Rgba color, float wrap_x) {
    detail::ScopedFont font(ui_services().fonts.get(family, size));
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(to_draw_color(color)));
    ImGui::PushTextWrapPos(wrap_x);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

}  // namespace qvn
