#pragma once
// The quick Download popup: its state while the main window is shaped as the "Download" popup,
// what opening it fills in, and the download its "Download" button adds.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.hpp"
#include "engine/new_downloads/add_requests.hpp"
#include "engine/new_downloads/link_check.hpp"
#include "engine/new_downloads/probe_slot.hpp"
#include "ui/dialogs/folder_choice.hpp"

namespace qvn {

struct QuickDownloadDialog {
    PendingRequest request;
    std::string name;
    std::string folder;
    std::shared_ptr<LinkCheckSlot> link_check = std::make_shared<LinkCheckSlot>();
    std::shared_ptr<ProbeSlot> probe = std::make_shared<ProbeSlot>();
    std::size_t quality_index = 0;
    bool is_video = false;
    bool name_edited = false;
    std::shared_ptr<FolderChoice> folder_choice = std::make_shared<FolderChoice>();
};

// The flags the popup's body sets in one frame.
struct QuickDownloadOutcome {
    bool change_folder = false;
    bool cancel = false;
    bool download = false;
};

// The popup's state for a browser request: video or file, the first name and the folder.
QuickDownloadDialog make_quick_download_dialog(PendingRequest request, const Settings& settings);

// While the user has not typed a name, the name follows the probe (video) or link check (file).
void follow_background_name(QuickDownloadDialog& dialog);

// The download that "Download" adds; the typed name is made safe before it names anything.
DownloadSpec quick_download_spec(const QuickDownloadDialog& dialog, std::uint8_t connections);

}  // namespace qvn
