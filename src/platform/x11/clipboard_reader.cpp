/*
 * Reads the CLIPBOARD selection over a private X connection, where a hidden 1x1 input-only window
 * is the requestor and receives the text in one property. read_text drops leftover events, asks
 * for UTF8_STRING then STRING, waits for each answer against one shared deadline, and reads the
 * property once, capped in size; INCR transfers count as too long.
 */
#include "platform/x11/clipboard_reader.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cerrno>

namespace qvn {

struct ClipboardReader::Connection {
    Display* display = nullptr;
    Window window = 0;
    Atom clipboard = 0;
    Atom utf8_string = 0;
    Atom incr = 0;
    Atom property = 0;

    // The window is destroyed before the display closes, since destroying it needs the open
    // connection.
    ~Connection() {
        if (display == nullptr) return;
        if (window != 0) XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
};

namespace {

using Clock = std::chrono::steady_clock;
using Connection = ClipboardReader::Connection;

// Waits for the answer to our conversion request; false when the deadline passes first.
bool wait_for_selection_notify(Connection& c, Clock::time_point deadline, XSelectionEvent& answer) {
    for (;;) {
        // Events other than the answer to this window's CLIPBOARD request are read and dropped.
        while (XPending(c.display) > 0) {
            XEvent event;
            XNextEvent(c.display, &event);
            if (event.type == SelectionNotify && event.xselection.requestor == c.window &&
                event.xselection.selection == c.clipboard) {
                answer = event.xselection;
                return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd readable{ConnectionNumber(c.display), POLLIN, 0};
        // The +1 covers the milliseconds cut off by duration_cast, so poll does not wake just
        // short of the deadline and loop; a poll error other than EINTR gives up.
        const int ready = ::poll(&readable, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno != EINTR) return false;
    }
}

// Reads (and removes) what the owner put into our property.
Result<ClipboardBytes, ClipboardReadError> take_property(Connection& c, std::size_t max_bytes) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long bytes_after = 0;
    unsigned char* data = nullptr;
    // One byte past the cap tells a text of exactly max_bytes from a longer one.
    const long words = static_cast<long>(max_bytes / 4 + 1);
    const int status = XGetWindowProperty(c.display, c.window, c.property, 0, words, False, AnyPropertyType, &type,
                                          &format, &count, &bytes_after, &data);
    // The property is deleted right after reading, whatever the outcome, so it starts empty for
    // the next request.
    XDeleteProperty(c.display, c.window, c.property);
    XFlush(c.display);
    // Xlib allocated the data, so XFree releases it on every return below.
    std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
    if (status != Success || type == None) return fail(ClipboardReadError::NoText);
    if (type == c.incr || bytes_after > 0 || (format == 8 && count > max_bytes)) return fail(ClipboardReadError::TooLong);
    if (format != 8) return fail(ClipboardReadError::NoText);
    ClipboardBytes text;
    text.bytes.assign(reinterpret_cast<const char*>(data), count);
    text.latin1 = type == XA_STRING;  // whatever was asked, the type says what came
    return text;
}

}  // namespace

Result<std::unique_ptr<ClipboardReader>> ClipboardReader::open(const std::optional<std::string>& display_name) {
    XInitThreads();  // the window's toolkit talks to X on another thread of this process
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(display_name ? display_name->c_str() : nullptr);
    if (connection->display == nullptr) return fail("Cannot open the X display");
    Display* display = connection->display;
    XSetWindowAttributes attributes{};
    // Never mapped: the window exists only to own the property the answer is written into.
    connection->window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                                       CopyFromParent, 0, &attributes);
    connection->clipboard = XInternAtom(display, "CLIPBOARD", False);
    connection->utf8_string = XInternAtom(display, "UTF8_STRING", False);
    connection->incr = XInternAtom(display, "INCR", False);
    // Interned with only_if_exists False, so each atom is created on the server if it does not
    // exist yet.
    connection->property = XInternAtom(display, "QVN_CLIPBOARD_TEXT", False);
    XFlush(display);
    return std::unique_ptr<ClipboardReader>(new ClipboardReader(std::move(connection)));
}

ClipboardReader::ClipboardReader(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

ClipboardReader::~ClipboardReader() = default;

Result<ClipboardBytes, ClipboardReadError> ClipboardReader::read_text(std::chrono::milliseconds limit,
                                                                      std::size_t max_bytes) {
    Connection& c = *connection_;
    const auto deadline = Clock::now() + limit;
    // Answers that came after an earlier read gave up are stale.
    while (XPending(c.display) > 0) {
        XEvent stale;
        XNextEvent(c.display, &stale);
    }
    // No owner means no text, so no conversion is requested.
    if (XGetSelectionOwner(c.display, c.clipboard) == None) return fail(ClipboardReadError::NoText);
    // STRING is asked for only when the owner refuses UTF8_STRING, and both share the same
    // deadline.
    for (const Atom target : {c.utf8_string, static_cast<Atom>(XA_STRING)}) {
        XConvertSelection(c.display, c.clipboard, target, c.property, c.window, CurrentTime);
        XFlush(c.display);
        XSelectionEvent answer{};
        if (!wait_for_selection_notify(c, deadline, answer)) return fail(ClipboardReadError::TimedOut);
        if (answer.property == None) continue;  // not offered in this form
        // Once an answer names a property, its outcome is final, even NoText for a format other
        // than 8 bits.
        return take_property(c, max_bytes);
    }
    return fail(ClipboardReadError::NoText);
}

}  // namespace qvn
