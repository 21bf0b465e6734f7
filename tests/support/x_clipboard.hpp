#pragma once
// The clipboard of a test's own display, set and read the way a user's programs do: with xclip,
// and with an owner that takes the clipboard and then never answers.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/child_process.hpp"

struct _XDisplay;

namespace qvn::test {

// Puts `text` on the display's CLIPBOARD through xclip (which keeps serving it in the background
// until another owner takes over), offered as `target`. True once xclip owns it.
bool set_clipboard(const std::string& display, std::string_view text, const std::string& target = "UTF8_STRING");

// Puts `text` on the clipboard through an xclip that serves exactly one request for it and then
// ends: its end shows that some program has read the text.
class OneReadClipboard {
public:
    OneReadClipboard(const std::string& display, std::string_view text);
    bool serving() const { return serving_; }
    // True once the text has been read (xclip ended) within `limit`.
    bool wait_until_read(std::chrono::milliseconds limit = std::chrono::seconds(20));

private:
    std::unique_ptr<ChildProcess> xclip_;
    bool serving_ = false;
};

// The CLIPBOARD text as `xclip -o` reads it; nothing when xclip fails or takes too long.
std::optional<std::string> clipboard_per_xclip(const std::string& display);

// Takes the CLIPBOARD on a connection of its own and never answers a request for it.
class SilentClipboardOwner {
public:
    explicit SilentClipboardOwner(const std::string& display);
    ~SilentClipboardOwner();
    SilentClipboardOwner(const SilentClipboardOwner&) = delete;
    SilentClipboardOwner& operator=(const SilentClipboardOwner&) = delete;
    bool owns() const { return owns_; }

private:
    _XDisplay* display_ = nullptr;
    bool owns_ = false;
};

}  // namespace qvn::test
