#pragma once
// The New Download window's state while it is open, and what its body reports for one frame.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/link_check.hpp"
#include "engine/probe_slot.hpp"
#include "model/download.hpp"
#include "ui/dialogs/folder_choice.hpp"

namespace qvn {

struct NewDownloadDialog {
    static constexpr std::uint8_t kAutomaticCategory = 255;

    std::string link_text;
    std::string file_name_text;  // blank: the name comes from the address
    std::string folder_text;
    std::string checked_link;
    std::string probed_link;
    std::optional<std::string> referrer;
    std::optional<std::string> cookies;
    std::optional<std::string> user_agent;
    std::optional<std::string> clipboard_link;
    std::optional<std::chrono::steady_clock::time_point> link_edited_at;
    // None until the window's first frame reads the clipboard (never under the state lock).
    std::optional<std::chrono::steady_clock::time_point> clipboard_read_at;
    std::string source = "manual";
    std::shared_ptr<LinkCheckSlot> link_check = std::make_shared<LinkCheckSlot>();
    std::shared_ptr<ProbeSlot> probe = std::make_shared<ProbeSlot>();
    std::size_t quality_index = 0;
    bool folder_chosen = false;
    bool focus_link = true;
    bool media = false;
    std::uint8_t category_choice = kAutomaticCategory;
    std::uint8_t connections = 8;
    std::shared_ptr<FolderChoice> folder_choice = std::make_shared<FolderChoice>();
};

// What the body decided in one frame; made fresh before each frame.
struct NewDownloadOutcome {
    std::vector<std::string> links;
    std::optional<bool> start;  // none: no decision; false: add to queue; true: download now
    std::optional<MediaSpec> media_choice;
    bool open_settings = false;
    std::optional<std::string> cookie_browser;
    bool close = false;
};

}  // namespace qvn
