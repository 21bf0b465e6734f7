/*
 * Turns the New Download window's decision into one DownloadSpec per accepted link. A link becomes
 * a media download when a quality was picked or when it is a video page. Otherwise it becomes a
 * plain download with the dialog's category and, for a single link, the typed name. Every spec
 * then takes the dialog's folder, referrer, cookies, user agent, start choice and connections.
 */
#include "ui/dialogs/new_download/added_downloads.hpp"

#include "engine/new_downloads/video_page.hpp"
#include "ui/dialogs/download_naming.hpp"

namespace qvn {

namespace {

void make_media_download(DownloadSpec& spec, MediaSpec media, const std::string& link) {
    // The name becomes the video tool's output name: it never leaves the download folder.
    if (media.name) media.name = safe_given_name(*media.name);
    // Until the video tool names the file, the record shows the picked video's title.
    std::string base = media.name ? *media.name : std::string();
    if (base.empty()) base = safe_given_name(media.title);
    if (base.empty()) base = media_download_name(link);
    spec.file_name = base + "." + std::string(media_extension(media.mode));
    spec.category = static_cast<std::uint8_t>(media_category(media.mode));
    spec.media = std::move(media);
}

DownloadSpec spec_for_link(const NewDownloadDialog& dialog, const NewDownloadOutcome& outcome, const std::string& link) {
    DownloadSpec spec;
    // With a picked quality, every link in the outcome is given the same media spec.
    if (outcome.choice) {
        make_media_download(spec, outcome.choice->spec, link);
    } else if (!is_video_page_url(link)) {
        const std::string typed = safe_given_name(dialog.file_name);
        // The typed name is used only when exactly one link is added; otherwise spec.file_name
        // keeps its default.
        if (outcome.links.size() == 1 && !typed.empty()) spec.file_name = typed;
        spec.category = dialog.category;
    } else {
        make_media_download(spec, MediaSpec{}, link);  // the best quality
    }
    spec.url = link;
    spec.folder = trim_blanks(dialog.folder);
    spec.referrer = dialog.referrer;
    spec.cookies = dialog.cookies;
    spec.user_agent = dialog.user_agent;
    // With no start answer in the outcome, the download is not started.
    spec.start = outcome.start.value_or(false);
    spec.connections = dialog.connections;
    return spec;
}

}  // namespace

std::vector<DownloadSpec> downloads_to_add(const NewDownloadDialog& dialog, const NewDownloadOutcome& outcome) {
    std::vector<DownloadSpec> specs;
    for (const std::string& link : outcome.links) specs.push_back(spec_for_link(dialog, outcome, link));
    return specs;
}

}  // namespace qvn
