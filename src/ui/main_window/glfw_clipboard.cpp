/*
 * Provides the window's clipboard. Copies go to the toolkit's clipboard string. Link reads and
 * text-field pastes share one ClipboardReader, opened on first use and read with a limit.
 */
#include "ui/main_window/glfw_clipboard.hpp"

#include <GLFW/glfw3.h>

#include "ui/clipboard/clipboard_read.hpp"
#include "ui/clipboard/clipboard_write.hpp"

namespace qvn {

GlfwClipboard::GlfwClipboard()
    : text_fields_([this] { return read_text(); }, [](const char* text) { glfwSetClipboardString(nullptr, text); }) {}

bool GlfwClipboard::copy_text(const std::string& text) { return copy_text_to_clipboard(text); }

// Opens the reader on the first read. If opening fails nothing is stored, so the next call tries
// again.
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
    // A failed or empty result from the limited read gives none, so a text field's paste gets
    // nothing.
    ClipboardRead text = read_clipboard_text(*from, kWindowReadLimit, kTextFieldPasteMaxBytes);
    if (!text) return std::nullopt;
    return std::move(*text);
}

}  // namespace qvn
