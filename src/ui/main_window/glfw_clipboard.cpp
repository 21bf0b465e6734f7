#include "ui/main_window/glfw_clipboard.hpp"

#include <GLFW/glfw3.h>

namespace qvn {

bool GlfwClipboard::copy_text(const std::string& text) {
    glfwSetClipboardString(window_, text.c_str());
    const char* now = glfwGetClipboardString(window_);
    return now != nullptr && text == now;
}

std::optional<std::string> GlfwClipboard::read_link() {
    const char* text = glfwGetClipboardString(window_);
    if (text == nullptr) return std::nullopt;
    std::string link(text);
    const auto first = link.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    const auto last = link.find_last_not_of(" \t\r\n");
    link = link.substr(first, last - first + 1);
    if (link.starts_with("http://") || link.starts_with("https://")) return link;
    return std::nullopt;
}

}  // namespace qvn
