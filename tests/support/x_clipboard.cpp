/*
 * Drives a display's CLIPBOARD through xclip child processes and plain Xlib connections.
 * set_clipboard runs xclip, then watches through a separate probe connection until a new owner
 * appears. OneReadClipboard keeps one xclip serving a single request, so its exit tells the test
 * that the text was read. clipboard_per_xclip reads the text back. SilentClipboardOwner takes the
 * selection on its own connection and never processes its events, so requests to it go unanswered.
 */
#include "support/x_clipboard.hpp"

#include <X11/Xlib.h>

#include <chrono>

#include "support/child_process.hpp"
#include "support/wait_until.hpp"

namespace qvn::test {

namespace {

// The clipboard's owner as another client sees it.
class ClipboardOwnerProbe {
public:
    // Opening may fail; with a null display owner() reports None.
    explicit ClipboardOwnerProbe(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
    ~ClipboardOwnerProbe() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    Window owner() const {
        return display_ == nullptr ? None : XGetSelectionOwner(display_, XInternAtom(display_, "CLIPBOARD", False));
    }

private:
    Display* display_;
};

}  // namespace

bool set_clipboard(const std::string& display, std::string_view text, const std::string& target) {
    ChildOptions options;
    options.argv = {"xclip", "-selection", "clipboard", "-t", target, "-i"};
    options.environment = {{"DISPLAY", display}};
    options.pipe_input = true;
    const ClipboardOwnerProbe probe(display);
    // Sampled before xclip runs, so a new owner can be told apart from one that already held the
    // clipboard.
    const Window before = probe.owner();
    // xclip's parent ends when its background child is about to take the clipboard; the child's
    // request may still be on its way.
    if (run_child(options, text) != 0) return false;
    // Waits up to wait_until's default of 20 seconds; when the previous owner was None, None alone
    // does not count as taken.
    return wait_until([&] { return probe.owner() != before && probe.owner() != None; });
}

OneReadClipboard::OneReadClipboard(const std::string& display, std::string_view text) {
    ChildOptions options;
    options.argv = {"xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-loops", "1", "-quiet", "-i"};
    options.environment = {{"DISPLAY", display}};
    options.pipe_input = true;
    xclip_ = std::make_unique<ChildProcess>(options);
    if (!xclip_->started()) return;
    xclip_->write_input(text);
    // The text ends only when input is closed; serving_ is set only after the whole text was
    // handed over.
    xclip_->close_input();
    serving_ = true;
}

bool OneReadClipboard::wait_until_read(std::chrono::milliseconds limit) {
    // An xclip that never started gives false without waiting; any result other than 0 from
    // wait_for_exit counts as not read.
    return serving_ && xclip_->wait_for_exit(limit) == 0;
}

std::optional<std::string> clipboard_per_xclip(const std::string& display) {
    ChildOptions options;
    options.argv = {"xclip", "-selection", "clipboard", "-o"};
    options.environment = {{"DISPLAY", display}};
    options.pipe_output = true;
    ChildProcess child(options);
    std::optional<std::string> text = child.read_all_output(std::chrono::seconds(20));
    // Output read in time is still discarded when xclip's exit status isn't 0.
    if (child.wait_for_exit(std::chrono::seconds(20)) != 0) return std::nullopt;
    return text;
}

SilentClipboardOwner::SilentClipboardOwner(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    if (display_ == nullptr) return;
    const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
    XSetSelectionOwner(display_, clipboard, window, CurrentTime);
    // Read back because XSetSelectionOwner reports no failure itself; owns_ is true only when the
    // server made this window the owner.
    owns_ = XGetSelectionOwner(display_, clipboard) == window;
}

SilentClipboardOwner::~SilentClipboardOwner() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

}  // namespace qvn::test
