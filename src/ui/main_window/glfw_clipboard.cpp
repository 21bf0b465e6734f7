#include "ui/main_window/glfw_clipboard.hpp"

#include "ui/clipboard_read.hpp"
#include "ui/clipboard_write.hpp"

namespace qvn {

bool GlfwClipboard::copy_text(const std::string& text) { return copy_text_to_clipboard(window_, text); }

std::optional<std::string> GlfwClipboard::read_link() {
    if (!reader_) {
        auto opened = ClipboardReader::open();
        if (!opened) return std::nullopt;
        reader_ = std::move(*opened);
    }
    return read_clipboard_link(*reader_, kWindowReadLimit);
}

}  // namespace qvn
