/*
 * Builds what a download row offers for its current status. row_hover_buttons gives the round
 * hover buttons and row_menu_items gives the context-menu entries, and each entry carries the
 * UiAction the list applies when it is chosen. Both read only the record's id, status, url and
 * path. Both end with a Remove entry that keeps the file. badge_text and category_colour supply
 * the type badge's text and colour.
 */
#include "ui/main_window/list/row_actions.hpp"

#include <array>

#include "model/text/utf8.hpp"
#include "ui/main_window/list/list_filter.hpp"

namespace qvn {

std::filesystem::path download_path(const Download& download) { return download.dir / download.file_name; }

// The status-specific buttons come first, in drawing order. The Remove button that keeps the file
// is appended after the switch for every status. A Failed row gets Retry, which is a plain Start,
// and a warning-coloured Restart.
std::vector<RowButton> row_hover_buttons(const Download& download) {
    const std::uint64_t id = download.id;
    std::vector<RowButton> buttons;
    switch (download.status) {
        case Status::Queued:
            buttons.push_back({"Start now", GlyphKind::Play, false, action::Start{id}});
            buttons.push_back({"Pause", GlyphKind::Pause, false, action::Pause{id}});
            break;
        case Status::Connecting:
        case Status::Downloading:
            buttons.push_back({"Pause", GlyphKind::Pause, false, action::Pause{id}});
            break;
        case Status::Paused:
            buttons.push_back({"Resume", GlyphKind::Play, false, action::Start{id}});
            break;
        case Status::Completed:
            buttons.push_back({"Show in folder", GlyphKind::Folder, false, action::ShowInFolder{download_path(download)}});
            break;
        case Status::Failed:
            buttons.push_back({"Retry", GlyphKind::Retry, false, action::Start{id}});
            buttons.push_back({"Restart from scratch", GlyphKind::Retry, true, action::Restart{id}});
            break;
    }
    buttons.push_back({"Remove from list", GlyphKind::Close, false, action::Remove{id, false}});
    return buttons;
}

// Entries are chosen by separate tests rather than a switch. A Paused row gets Start Now and Move
// to Queue, while a Completed row gets Open and Show in Folder. The entry with an empty label and
// no action is the separator before the remove entries. Only Completed rows add the
// danger-coloured Delete File entry, which removes the record together with its file.
std::vector<RowMenuItem> row_menu_items(const Download& download) {
    const std::uint64_t id = download.id;
    const Status s = download.status;
    std::vector<RowMenuItem> items;
    if (is_active(s)) items.push_back({"Pause", false, action::Pause{id}});
    if (s == Status::Queued || s == Status::Paused || s == Status::Failed) {
        items.push_back({"Start Now", false, action::Start{id}});
    }
    if (s == Status::Paused || s == Status::Failed) items.push_back({"Move to Queue", false, action::MoveToQueue{id}});
    if (s == Status::Completed) {
        items.push_back({"Open", false, action::OpenFile{download_path(download)}});
        items.push_back({"Show in Folder", false, action::ShowInFolder{download_path(download)}});
    }
    items.push_back({"Restart", false, action::Restart{id}});
    items.push_back({"Copy Link", false, action::CopyLink{download.url}});
    items.push_back({"", false, std::nullopt});
    items.push_back({"Remove from List", false, action::Remove{id, false}});
    if (s == Status::Completed) items.push_back({"Delete File\u2026", true, action::Remove{id, true}});
    return items;
}

std::string badge_text(std::string_view file_name) {
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos) return "FILE";
    const std::string upper = upper_case(file_name.substr(dot + 1));
    std::string out;
    std::size_t pos = 0;
    // The loop takes up to four UTF-8 characters, not bytes. For "archive.tar.gz" the part after
    // the last dot is "gz", upper-cased to "GZ", and the loop stops after two characters when pos
    // reaches the end. A name ending in "." gives an empty badge.
    for (int taken = 0; taken < 4 && pos < upper.size(); ++taken) {
        const int length = utf8::character_length(std::string_view(upper).substr(pos));
        // The sign of the reported length is dropped, so the step is its magnitude.
        // std::string::append clamps the count to what is left of upper, so a step past the end
        // copies only the remaining bytes.
        const std::size_t step = static_cast<std::size_t>(length < 0 ? -length : length);
        out.append(upper, pos, step);
        pos += step;
    }
    return out;
}

Rgba category_colour(Category category) {
    static constexpr std::array<std::uint32_t, 7> kColours{0xAF52DE, 0xFF2D55, 0x007AFF, 0xFF9500,
                                                           0x5856D6, 0x34C759, 0x8E8E93};
    const auto index = static_cast<std::size_t>(category);
    // A category whose number falls outside the seven-entry table takes the last colour instead of
    // indexing past the array.
    return rgb_hex(index < kColours.size() ? kColours[index] : kColours.back());
}

}  // namespace qvn
