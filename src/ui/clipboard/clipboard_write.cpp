#include "ui/clipboard/clipboard_write.hpp"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include <thread>

#include "platform/x11/selection_owner.hpp"

namespace qvn {

bool copy_text_to_clipboard(const std::string& text, const PauseFunction& pause) {
    for (int attempt = 0; attempt < kClipboardWriteAttempts; ++attempt) {
        // The toolkit owns the selection through a helper window of its own, whatever window is named.
        glfwSetClipboardString(nullptr, text.c_str());
        if (clipboard_owned_by_this_client(glfwGetX11Display())) return true;
        if (pause) {
            pause(kClipboardWritePause);
        } else {
            std::this_thread::sleep_for(kClipboardWritePause);
        }
    }
    return false;
}

}  // namespace qvn
