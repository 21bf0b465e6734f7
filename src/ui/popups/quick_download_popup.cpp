/*
 * Builds the quick Download popup's state and the download it adds. make_quick_download_dialog
 * decides between video and file and fills in the first name and folder. follow_background_name
 * updates the name each frame from the probe or link check until the user edits it.
 * quick_download_spec turns the dialog into a download that starts at once.
 */
#include "ui/popups/quick_download_popup.hpp"

#include <algorithm>

#include "engine/files/file_names.hpp"
#include "engine/new_downloads/video_page.hpp"
#include "model/categories.hpp"
#include "ui/dialogs/download_naming.hpp"

namespace qvn {

namespace {

// With no probe result or no options, this returns a default MediaSpec; otherwise the index is
// clamped to the last option, as the body shows it.
MediaSpec chosen_media(const QuickDownloadDialog& dialog) {
    const std::optional<VideoInfo> info = dialog.probe->result();
    if (!info || info->options.empty()) return MediaSpec{};
    const std::size_t index = std::min(dialog.quality_index, info->options.size() - 1);
    return info->options[index].spec;
}

}  // namespace

QuickDownloadDialog make_quick_download_dialog(PendingRequest request, const Settings& settings) {
    QuickDownloadDialog dialog;
    const AddRequest& r = request.request;
    // A request is a video when it carries media or its URL is a video page; a video without a
    // given filename starts with an empty name for the probe to fill.
    dialog.is_video = r.media || is_video_page_url(r.url);
    if (r.filename) {
        dialog.name = *r.filename;
    } else if (!dialog.is_video) {
        dialog.name = file_name_from_url(r.url);
    }
    const Category category = dialog.is_video ? Category::Video : category_for_file_name(dialog.name);
    dialog.folder = category_folder_text(settings, category);
    dialog.request = std::move(request);
    return dialog;
}

void follow_background_name(QuickDownloadDialog& dialog) {
    if (dialog.name_edited) return;
    if (dialog.is_video) {
        const std::optional<VideoInfo> info = dialog.probe->result();
        if (info && !info->error && !info->status && !info->title.empty()) dialog.name = sanitize_file_name(info->title);
    } else {
        const std::optional<LinkInfo> info = dialog.link_check->result();
        if (info && info->name) dialog.name = *info->name;
    }
}

DownloadSpec quick_download_spec(const QuickDownloadDialog& dialog, std::uint8_t connections) {
    const AddRequest& r = dialog.request.request;
    DownloadSpec spec;
    spec.url = r.url;
    spec.folder = trim_blanks(dialog.folder);
    spec.referrer = r.referrer;
    spec.cookies = r.cookies;
    spec.user_agent = r.user_agent;
    spec.start = true;
    spec.connections = connections;
    // A name from the browser or the user never leaves the download folder, also not as the
    // video tool's output name.
    const std::string name = safe_given_name(dialog.name);
    if (dialog.is_video) {
        MediaSpec media = chosen_media(dialog);
        // An empty safe name falls back to a name taken from the URL; otherwise the name becomes
        // the media title and name, and, with the mode's extension, the file name.
        if (name.empty()) {
            spec.file_name = media_download_name(r.url);
        } else {
            media.title = name;
            media.name = name;
            spec.file_name = name + "." + std::string(media_extension(media.mode));
        }
        spec.category = static_cast<std::uint8_t>(media_category(media.mode));
        spec.media = std::move(media);
    } else {
        if (!name.empty()) spec.file_name = name;
        // A file without a name leaves file_name unset, and its category stays automatic.
        spec.category = DownloadSpec::kAutomaticCategory;
    }
    return spec;
}

}  // namespace qvn
