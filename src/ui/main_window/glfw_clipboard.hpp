#pragma once
// The clipboard for the window thread: copies go through the window's own GLFW connection, which
// serves them to other programs while the loop runs; reads go through a connection of their own
// with a short time limit, so an owner that never answers cannot stop the window drawing.

#include <memory>

#include "platform/x11/clipboard_reader.hpp"
#include "ui/main_window/frame_services.hpp"

struct GLFWwindow;

namespace qvn {

class GlfwClipboard final : public ClipboardText {
public:
    explicit GlfwClipboard(GLFWwindow* window) : window_(window) {}
    // True only when the program owns the clipboard afterwards.
    bool copy_text(const std::string& text) override;
    std::optional<std::string> read_link() override;

private:
    GLFWwindow* window_;
    std::unique_ptr<ClipboardReader> reader_;  // opened at the first read
};

}  // namespace qvn
