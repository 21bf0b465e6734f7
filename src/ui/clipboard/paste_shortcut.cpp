/*
 * Decides each frame what Ctrl+V does in the main window. A new press reads the clipboard's link
 * once. Held presses and the toolkit's own pastes only look at the text a field pasted. Links join
 * the New Download box as lines, and duplicates are skipped.
 */
#include "ui/clipboard/paste_shortcut.hpp"

#include <utility>

#include "model/text/utf8.hpp"

namespace qvn {

namespace {

// A paste the toolkit made: a trimmed text of at least 4 bytes that begins with "http".
std::optional<std::string> pasted_link(const PasteShortcutFrame& frame) {
    // The open New Download window, or a focused Settings field, keeps the pasted text for itself.
    if (frame.new_download_open || (frame.widget_focused && frame.settings_view) || !frame.paste_event) {
        return std::nullopt;
    }
    const std::string text = utf8::make_valid(*frame.paste_event);
    const std::string_view trimmed = utf8::trim_white_space(text);
    if (trimmed.size() < 4 || !trimmed.starts_with("http")) return std::nullopt;
    return std::string(trimmed);
}

}  // namespace

PasteShortcutOutcome paste_shortcut_step(bool& latch, const PasteShortcutFrame& frame,
                                         const std::function<std::optional<std::string>()>& read_link) {
    PasteShortcutOutcome outcome;
    // Any frame without the full chord clears the latch, so the next press counts as new.
    if (!(frame.window_focused && frame.ctrl_down && frame.v_down)) {
        latch = false;
        outcome.open_with = pasted_link(frame);
        return outcome;
    }
    const bool same_press = std::exchange(latch, true);
    // A paste the toolkit already holds went to a text field, so the clipboard is not read a
    // second time.
    if (frame.toolkit_has_paste || same_press) {
        outcome.open_with = pasted_link(frame);
        return outcome;
    }
    // The paste belongs to the Settings page's field that has the focus.
    if (frame.widget_focused && frame.settings_view && !frame.new_download_open) return outcome;
    std::optional<std::string> link = read_link ? read_link() : std::nullopt;
    if (!link) {
        outcome.open_with = pasted_link(frame);
    } else if (frame.new_download_open) {
        outcome.append = std::move(link);
    } else {
        outcome.open_with = std::move(link);
    }
    return outcome;
}

bool has_link_line(std::string_view link_text, std::string_view link) {
    std::size_t start = 0;
    // The <= also checks the empty piece after a final line break: "a\n" checks "a", then "".
    while (start <= link_text.size()) {
        std::size_t end = link_text.find('\n', start);
        if (end == std::string::npos) end = link_text.size();
        if (utf8::trim_white_space(link_text.substr(start, end - start)) == link) return true;
        start = end + 1;
    }
    return false;
}

bool append_link_line(std::string& link_text, std::string_view link) {
    if (has_link_line(link_text, link)) return false;
    // A blank text gets the link with no line break, after its existing white space.
    if (!utf8::trim_white_space(link_text).empty() && !link_text.ends_with('\n')) link_text += '\n';
    link_text += link;
    return true;
}

}  // namespace qvn
