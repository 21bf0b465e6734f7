#pragma once
// The New Download window's rules that depend on its state alone: which links the box holds and
// which mode that gives, the title, when the link check or the probe starts, the automatic name
// and category, the link status line and the video's length.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/enums.hpp"
#include "model/settings.hpp"
#include "ui/dialogs/new_download/new_download_dialog.hpp"

namespace qvn {

// What the address box holds in this frame.
struct LinkMode {
    std::vector<std::string> links;
    std::string first;        // the first link, or empty
    bool recognised = false;  // the first link is a known video page
    bool video = false;       // exactly one link, and it is to be fetched with the video engine
};
LinkMode link_mode(const NewDownloadDialog& dialog);

// "Download Video or Audio" in video mode; otherwise by where the request came from.
const char* new_download_title(const NewDownloadDialog& dialog, const LinkMode& mode);

// How the window starts its background work; the real window starts engine tasks.
struct NewDownloadTasks {
    std::function<void(LinkCheckRequest, std::shared_ptr<LinkCheckSlot>)> check_link;
    std::function<void(const std::string&, std::shared_ptr<ProbeSlot>)> probe;
    std::function<std::vector<InstalledBrowser>()> detect_browsers;
};

inline constexpr std::chrono::milliseconds kLinkDebounce{450};

// Starts the link check or the probe once per distinct first link, 450 ms after the last edit.
// True while the debounce still runs (the caller repaints within 200 ms).
bool start_background_work(NewDownloadDialog& dialog, const LinkMode& mode, std::chrono::steady_clock::time_point now,
                           const NewDownloadTasks& tasks);

// The slot's value when it belongs to `link`; a late result of another link counts as none.
std::optional<LinkInfo> link_result(const NewDownloadDialog& dialog, const std::string& link);
std::optional<VideoInfo> probe_result(const NewDownloadDialog& dialog, const std::string& link);

// The typed name, else the server's name for the first link, else the address's own name.
std::string automatic_name(const NewDownloadDialog& dialog, const LinkMode& mode);
// Video mode: Music for an audio choice, else Video. File mode: the chosen category, else the
// automatic name's.
Category automatic_category(const NewDownloadDialog& dialog, const LinkMode& mode, const std::optional<QualityOption>& choice);

// The download folder for a category, unless the user chose the folder.
void follow_category_folder(NewDownloadDialog& dialog, const Settings& settings, Category category);

enum class StatusTone { Tertiary, Secondary, Danger };
struct StatusLine {
    std::string text;
    StatusTone tone = StatusTone::Tertiary;
};
// "Checking link…", the check's error, or the size and whether the file can be resumed.
StatusLine link_status_line(const std::optional<LinkInfo>& result);

// "0:59" below an hour, "1:02:05" from an hour on; negative and NaN count as 0.
std::string format_video_length(double seconds);
// "{uploader} · {length}", either part alone when the other is missing; empty when both are.
std::string uploader_and_length(const VideoInfo& info);

// The category box's face: the chosen category's name, "{} (auto)" for one link, "Automatic" for a batch.
std::string category_face(std::uint8_t category, Category automatic, std::size_t link_count);

}  // namespace qvn
