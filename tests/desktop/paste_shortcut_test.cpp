/*
 * Checks the paste-shortcut logic frame by frame. paste_shortcut_step takes a latch the caller
 * keeps between frames, the frame's focus and key state, and a clipboard reader, and answers with
 * a link to open the window with or a link to append. run_frames shares one latch over many frames
 * and counts clipboard reads, which shows when a press is taken. Pastes made by the toolkit are
 * checked one frame at a time, and append_link_line is checked on how it joins a link to existing
 * text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/clipboard/paste_shortcut.hpp"

namespace qvn {
namespace {

// The link the clipboard holds in most cases, and so the value expected in open_with or append.
const std::string kLink = "https://example.com/a.zip";

// A focused window with Ctrl and V both down; repeating it over several frames models one press
// held down.
PasteShortcutFrame held() {
    PasteShortcutFrame frame;
    frame.window_focused = true;
    frame.ctrl_down = true;
    frame.v_down = true;
    return frame;
}

// A focused window with no keys down: the frame that ends a press, after which a new press can be
// taken.
PasteShortcutFrame released() {
    PasteShortcutFrame frame;
    frame.window_focused = true;
    return frame;
}

// One frame and what it must yield; an empty optional means that field must come back empty.
struct Step {
    PasteShortcutFrame frame;
    std::optional<std::string> open_with;
    std::optional<std::string> append;
};

// Runs the frames in order with `clipboard` as the clipboard's link; returns how often it was read.
int run_frames(const std::vector<Step>& steps, std::optional<std::string> clipboard) {
    // One latch is shared by every step, so the test sees how a single press spread over several
    // frames is handled.
    bool latch = false;
    int reads = 0;
    // Counts reads so a test can tell whether the clipboard is read only when a press is taken, or
    // on every frame it is held.
    const auto read_link = [&] {
        ++reads;
        return clipboard;
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const PasteShortcutOutcome outcome = paste_shortcut_step(latch, steps[i].frame, read_link);
        EXPECT_EQ(outcome.open_with, steps[i].open_with) << "frame " << i;
        EXPECT_EQ(outcome.append, steps[i].append) << "frame " << i;
    }
    return reads;
}

// Trace: frame 0 opens with kLink (read 1); frames 1 and 2 are the same held press and yield
// nothing without reading; the release frame ends the press; frame 4 is a new press with the
// window already open, so the link is appended instead (read 2).
TEST(PasteShortcutTest, AHeldPressOpensOneWindowAndANewPressAppends) {
    PasteShortcutFrame held_with_window = held();
    held_with_window.new_download_open = true;
    const int reads = run_frames({{held(), kLink, {}},
                                  {held(), {}, {}},
                                  {held(), {}, {}},
                                  {released(), {}, {}},
                                  {held_with_window, {}, kLink}},
                                 kLink);
    EXPECT_EQ(reads, 2);
}

// None of the three frames reads the clipboard, so the count is 0; an empty clipboard is still
// read once but yields nothing.
TEST(PasteShortcutTest, PressesThatAreNotTheShortcutsToTake) {
    PasteShortcutFrame unfocused = held();
    unfocused.window_focused = false;
    PasteShortcutFrame in_settings_field = held();
    in_settings_field.widget_focused = true;
    in_settings_field.settings_view = true;
    PasteShortcutFrame toolkit_pastes = held();
    toolkit_pastes.toolkit_has_paste = true;
    EXPECT_EQ(run_frames({{unfocused, {}, {}}, {in_settings_field, {}, {}}, {toolkit_pastes, {}, {}}}, kLink), 0);
    EXPECT_EQ(run_frames({{held(), {}, {}}}, std::nullopt), 1);  // no link on the clipboard
}

// When the toolkit made the paste itself, the result comes from paste_event. Spaces around the
// text are trimmed, and matching is case sensitive. "http" alone is taken but "htt" and "hello"
// are not, and a paste into a settings field is ignored.
TEST(PasteShortcutTest, APasteTheToolkitMadeOpensTheWindowWhenItLooksLikeALink) {
    const struct {
        std::optional<std::string> paste;
        bool settings_field;
        std::optional<std::string> open_with;
    } cases[] = {
        {"  http://example.com/x  ", false, "http://example.com/x"},
        {"HTTP://EXAMPLE.COM", false, std::nullopt},
        {"http", false, "http"},
        {"htt", false, std::nullopt},
        {"hello", false, std::nullopt},
        {"http://example.com/x", true, std::nullopt},
    };
    for (const auto& c : cases) {
        PasteShortcutFrame frame = held();
        frame.toolkit_has_paste = true;
        frame.paste_event = c.paste;
        frame.widget_focused = c.settings_field;
        frame.settings_view = c.settings_field;
        bool latch = false;
        // The reader passed is empty, so each outcome here comes from the frame's paste_event.
        EXPECT_EQ(paste_shortcut_step(latch, frame, {}).open_with, c.open_with) << c.paste.value_or("");
    }
}

// append_link_line returns whether it changed the text. A text that is empty or only spaces gets
// the link with no newline before it. A last line with content gets a newline first, unless the
// text already ends in one. A link already on a line of its own, even with spaces and a trailing
// \r around it, is not added again.
TEST(PasteShortcutTest, TheLinkBoxGetsEachLinkOnceOnALineOfItsOwn) {
    const struct {
        std::string before;
        bool changed;
        std::string after;
    } cases[] = {
        {"", true, kLink},
        {"   ", true, "   " + kLink},
        {"https://other.org/b.iso", true, "https://other.org/b.iso\n" + kLink},
        {"https://other.org/b.iso\n", true, "https://other.org/b.iso\n" + kLink},
        {"https://other.org/b.iso\n  " + kLink + " \r", false, "https://other.org/b.iso\n  " + kLink + " \r"},
    };
    for (const auto& c : cases) {
        std::string text = c.before;
        EXPECT_EQ(append_link_line(text, kLink), c.changed) << c.before;
        EXPECT_EQ(text, c.after);
    }
}

}  // namespace
}  // namespace qvn
