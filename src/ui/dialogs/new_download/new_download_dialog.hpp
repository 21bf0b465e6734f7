#pragma once
// The New Download window's state while it is open, and what its body reports for one frame.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/new_downloads/link_check.hpp"
#include "engine/new_downloads/probe_slot.hpp"
#include "integration/browser_detection.hpp"
#include "model/video_info.hpp"
#include "ui/dialogs/folder_choice.hpp"

namespace qvn {

struct NewDownloadDialog {
    static constexpr std::uint8_t kAutomaticCategory = 255;

    std::string link_text;  // one link per line
    std::string file_name;  // blank: the name comes from the server or the address
    std::string folder;
    std::string last_checked_link;
    std::string last_probed_link;
    std::optional<std::string> referrer;
    std::optional<std::string> cookies;
    std::optional<std::string> user_agent;
    std::optional<std::string> clipboard_link;
    // None until the window's first frame, which puts it 5 s in the past so that a dialog opened
    // with a link starts its check or probe at once.
    std::optional<std::chrono::steady_clock::time_point> last_edit;
    // None until the window's first frame reads the clipboard (never under the state lock).
    std::optional<std::chrono::steady_clock::time_point> clipboard_read_at;
    std::string source = "manual";
    std::shared_ptr<LinkCheckSlot> link_check = std::make_shared<LinkCheckSlot>();
    std::shared_ptr<ProbeSlot> probe = std::make_shared<ProbeSlot>();
    std::size_t quality = 0;
    bool folder_chosen = false;
    bool focus_link = true;
    bool media = false;
    std::uint8_t category = kAutomaticCategory;  // a Category number, or automatic
    std::uint8_t connections = 8;
    // The folder picker runs as a child process; its answer arrives here for a later frame.
    std::shared_ptr<FolderChoice> folder_choice = std::make_shared<FolderChoice>();
    // The installed browsers, looked up once when the sign-in picker first shows.
    std::optional<std::vector<InstalledBrowser>> browsers;
};

// What the body decided in one frame; made fresh before each frame.
struct NewDownloadOutcome {
    std::vector<std::string> links;
    std::optional<QualityOption> choice;  // the shown quality, in video mode once qualities are listed
    std::optional<bool> start;            // none: no decision; false: add to queue; true: download now
    bool close = false;
    bool open_settings = false;
    std::optional<std::string> cookie_browser;  // lower-case name of the picked sign-in browser
    bool choose_folder = false;                 // "Choose…": the window opens the folder picker
};

}  // namespace qvn
