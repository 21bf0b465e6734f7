#include "ui/main_window/glfw_clipboard.hpp"

#include <GLFW/glfw3.h>

#include "imgui.h"
#include "ui/clipboard/clipboard_read.hpp"
#include "ui/clipboard/clipboard_write.hpp"

namespace qvn {

GlfwClipboard::~GlfwClipboard() {
    if (!serving_text_fields_ || ImGui::GetCurrentContext() == nullptr) return;
    ImGuiIO& io = ImGui::GetIO();
    if (io.ClipboardUserData != this) return;
    io.GetClipboardTextFn = nullptr;
    io.SetClipboardTextFn = nullptr;
    io.ClipboardUserData = nullptr;
}

bool GlfwClipboard::copy_text(const std::string& text) { return copy_text_to_clipboard(text); }

ClipboardReader* GlfwClipboard::reader() {
    if (!reader_) {
        auto opened = ClipboardReader::open();
        if (!opened) return nullptr;
        reader_ = std::move(*opened);
    }
    return reader_.get();
}

std::optional<std::string> GlfwClipboard::read_link() {
    ClipboardReader* from = reader();
    if (from == nullptr) return std::nullopt;
    return read_clipboard_link(*from, kWindowReadLimit);
}

std::optional<std::string> GlfwClipboard::read_text() {
    ClipboardReader* from = reader();
    if (from == nullptr) return std::nullopt;
    ClipboardRead text = read_clipboard_text(*from, kWindowReadLimit, kTextFieldPasteMaxBytes);
    if (!text) return std::nullopt;
    return std::move(*text);
}

void GlfwClipboard::serve_text_fields() {
    ImGuiIO& io = ImGui::GetIO();
    io.GetClipboardTextFn = &GlfwClipboard::paste_for_text_field;
    io.SetClipboardTextFn = &GlfwClipboard::copy_from_text_field;
    io.ClipboardUserData = this;
    serving_text_fields_ = true;
}

// The toolkit copies the text at once; the pointer only has to last until the next call.
const char* GlfwClipboard::paste_for_text_field(void* self) {
    auto& clipboard = *static_cast<GlfwClipboard*>(self);
    std::optional<std::string> text = clipboard.read_text();
    if (!text) return nullptr;
    clipboard.pasted_ = std::move(*text);
    return clipboard.pasted_.c_str();
}

void GlfwClipboard::copy_from_text_field(void*, const char* text) {
    glfwSetClipboardString(nullptr, text);
}

}  // namespace qvn
