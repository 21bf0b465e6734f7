#include "ui/clipboard/text_field_clipboard.hpp"

#include <utility>

#include "imgui.h"

namespace qvn {

TextFieldClipboard::TextFieldClipboard(ReadText read, WriteText write) : read_(std::move(read)), write_(std::move(write)) {}

TextFieldClipboard::~TextFieldClipboard() {
    if (!serving_ || ImGui::GetCurrentContext() == nullptr) return;
    ImGuiIO& io = ImGui::GetIO();
    if (io.ClipboardUserData != this) return;
    io.GetClipboardTextFn = nullptr;
    io.SetClipboardTextFn = nullptr;
    io.ClipboardUserData = nullptr;
}

void TextFieldClipboard::serve() {
    ImGuiIO& io = ImGui::GetIO();
    io.GetClipboardTextFn = &TextFieldClipboard::paste_for_text_field;
    io.SetClipboardTextFn = &TextFieldClipboard::copy_from_text_field;
    io.ClipboardUserData = this;
    serving_ = true;
}

// The toolkit copies the text at once; the pointer only has to last until the next call.
const char* TextFieldClipboard::paste_for_text_field(void* self) {
    auto& clipboard = *static_cast<TextFieldClipboard*>(self);
    std::optional<std::string> text = clipboard.read_ ? clipboard.read_() : std::nullopt;
    if (!text) return nullptr;
    clipboard.pasted_ = std::move(*text);
    // The paste comes from input, so the window builds the frame after it at once and looks there.
    if (!clipboard.paste_event_) clipboard.paste_event_ = clipboard.pasted_;
    return clipboard.pasted_.c_str();
}

void TextFieldClipboard::copy_from_text_field(void* self, const char* text) {
    auto& clipboard = *static_cast<TextFieldClipboard*>(self);
    if (clipboard.write_) clipboard.write_(text);
}

}  // namespace qvn
