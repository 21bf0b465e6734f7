/*
 * Holds the New Download rules that are worked out from the dialog's state alone, with no drawing.
 * link_mode splits the box into links and decides video mode. start_background_work waits for the
 * debounce, then starts the probe or the link check. It records the link it started, so each
 * distinct first link is handled once. link_result and probe_result ignore results that belong to
 * another link. automatic_name and automatic_category feed the folder, the name field and the
 * category box. The rest format text for the status line, the video details and the category box's
 * face.
 */
#include "ui/dialogs/new_download/new_download_rules.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/files/file_names.hpp"
#include "engine/new_downloads/video_page.hpp"
#include "model/categories.hpp"
#include "model/enum_names.hpp"
#include "model/text/display_text.hpp"
#include "ui/dialogs/download_naming.hpp"

namespace qvn {

LinkMode link_mode(const NewDownloadDialog& dialog) {
    LinkMode mode;
    mode.links = link_lines(dialog.link_text);
    if (!mode.links.empty()) mode.first = mode.links.front();
    // Also runs on an empty first link; `video` below still needs exactly one link.
    mode.recognised = is_video_page_url(mode.first);
    // A batch never uses the video engine, even with the media box ticked.
    mode.video = mode.links.size() == 1 && (dialog.media || mode.recognised);
    return mode;
}

const char* new_download_title(const NewDownloadDialog& dialog, const LinkMode& mode) {
    if (mode.video) return "Download Video or Audio";
    if (dialog.source == "clipboard") return "Download Copied Link";
    if (dialog.source == "browser") return "Download from Browser";
    return "New Download";
}

bool start_background_work(NewDownloadDialog& dialog, const LinkMode& mode, std::chrono::steady_clock::time_point now,
                           const NewDownloadTasks& tasks) {
    // Starts nothing within 450 ms of the last edit. Example: an edit at t gives true at t+300 ms
    // and goes on at t+500 ms. With no edit time at all, it goes on at once.
    if (dialog.last_edit && now - *dialog.last_edit <= kLinkDebounce) return true;
    if (mode.video) {
        if (mode.first != dialog.last_probed_link) {
            // Records the link, resets the quality to the first option and empties the slot before
            // starting, so the previous link's result is never shown for this one.
            dialog.last_probed_link = mode.first;
            dialog.quality = 0;
            dialog.probe->clear();
            // With no probe task the slot stays empty, and the section keeps showing its "Reading
            // the page" spinner.
            if (tasks.probe) tasks.probe(mode.first, dialog.probe);
        }
    } else if (mode.links.size() <= 1 && !mode.first.empty() && mode.first != dialog.last_checked_link) {
        // Only a single link in file mode gets a check; a batch gets none, and an unchanged first
        // link is not checked again.
        dialog.last_checked_link = mode.first;
        dialog.link_check->clear();
        if (tasks.check_link) {
            tasks.check_link(LinkCheckRequest{mode.first, dialog.referrer, dialog.cookies, dialog.user_agent},
                             dialog.link_check);
        }
    }
    return false;
}

std::optional<LinkInfo> link_result(const NewDownloadDialog& dialog, const std::string& link) {
    std::optional<LinkInfo> result = dialog.link_check->result();
    // A result whose URL differs from `link` (a late answer for an earlier link) counts as no
    // result.
    if (result && result->url != link) return std::nullopt;
    return result;
}

std::optional<VideoInfo> probe_result(const NewDownloadDialog& dialog, const std::string& link) {
    std::optional<VideoInfo> result = dialog.probe->result();
    if (result && result->url != link) return std::nullopt;
    return result;
}

std::string automatic_name(const NewDownloadDialog& dialog, const LinkMode& mode) {
    if (!dialog.file_name.empty()) return dialog.file_name;
    if (mode.first.empty()) return {};
    const std::optional<LinkInfo> checked = link_result(dialog, mode.first);
    // A name from the server wins over one taken from the address.
    if (checked && checked->name) return *checked->name;
    return file_name_from_url(mode.first);
}

Category automatic_category(const NewDownloadDialog& dialog, const LinkMode& mode, const std::optional<QualityOption>& choice) {
    // In video mode with no quality choice yet, the category is Video.
    if (mode.video) return choice && choice->spec.mode != MediaMode::Video ? Category::Music : Category::Video;
    // 255 stands for automatic; any other value is used as a Category number.
    if (dialog.category != NewDownloadDialog::kAutomaticCategory) return static_cast<Category>(dialog.category);
    return category_for_file_name(automatic_name(dialog, mode));
}

void follow_category_folder(NewDownloadDialog& dialog, const Settings& settings, Category category) {
    if (!dialog.folder_chosen) dialog.folder = category_folder_text(settings, category);
}

StatusLine link_status_line(const std::optional<LinkInfo>& result) {
    if (!result) return {"Checking link\u2026", StatusTone::Tertiary};
    if (result->error) return {*result->error, StatusTone::Danger};
    // A missing size shows as "Unknown size" and not as 0.
    std::string text = result->size ? format_size(*result->size) : std::string("Unknown size");
    text += result->resumable ? " \u00b7 Resumable, multi-connection" : " \u00b7 Single connection, can't resume";
    return {std::move(text), StatusTone::Secondary};
}

std::string format_video_length(double seconds) {
    std::uint64_t s = 0;
    // Clamps values at or above the uint64 range before the cast; negative values and NaN fall
    // through with s = 0.
    if (seconds >= static_cast<double>(std::numeric_limits<std::uint64_t>::max())) {
        s = std::numeric_limits<std::uint64_t>::max();
    } else if (seconds > 0.0) {  // false for NaN
        s = static_cast<std::uint64_t>(seconds);
    }
    // Examples: 59.9 gives "0:59"; 3725 gives "1:02:05" (1 h, 62 min mod 60 = 2, 5 s).
    if (s < 3600) return fmt::format("{}:{:02}", s / 60, s % 60);
    return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
}

std::string uploader_and_length(const VideoInfo& info) {
    std::string line = info.uploader.value_or("");
    if (info.duration) {
        // The separator only appears when both the uploader and the length are present.
        if (info.uploader) line += " \u00b7 ";
        line += format_video_length(*info.duration);
    }
    return line;
}

std::string category_face(std::uint8_t category, Category automatic, std::size_t link_count) {
    // A valid category index shows that category's name; the automatic value 255 falls through.
    if (category < kCategoryNames.size()) return std::string(kCategoryNames[category]);
    // A batch shows "Automatic" because each link may get a different category.
    if (link_count > 1) return "Automatic";
    return fmt::format("{} (auto)", category_name(automatic));
}

}  // namespace qvn
