#pragma once
// The clipboard through the window's own GLFW connection (window thread only).

#include "ui/main_window/frame_services.hpp"

struct GLFWwindow;

namespace qvn {

class GlfwClipboard final : public ClipboardText {
public:
    explicit GlfwClipboard(GLFWwindow* window) : window_(window) {}
    // Sets the text, then reads it back: only a text that really arrived counts as copied.
    bool copy_text(const std::string& text) override;
    std::optional<std::string> read_link() override;

private:
    GLFWwindow* window_;
};

}  // namespace qvn
