#include <cfloat>

#include "ui/widgets/widget_item.hpp"

namespace qvn {

bool clicked_or_escape(const ModalResponse& modal) {
    if (modal.backdrop_clicked || modal.close_requested) return true;
    if (!modal.topmost || modal.popup_open) return false;
    ImGuiIO& io = ImGui::GetIO();
    const int escape = ImGui::GetKeyIndex(ImGuiKey_Escape);
    if (io.KeyCtrl || io.KeyShift || io.KeyAlt || io.KeySuper) return false;
    if (!ImGui::IsKeyPressed(escape, false)) return false;
    // Consumed: a later check in this frame no longer sees the press.
    io.KeysDownDuration[escape] = FLT_MIN;
    return true;
}

}  // namespace qvn
