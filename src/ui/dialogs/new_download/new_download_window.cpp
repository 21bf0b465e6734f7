#include "ui/dialogs/new_download/new_download_window.hpp"

#include <fmt/format.h>

#include "engine/file_names.hpp"
#include "engine/operations.hpp"
#include "engine/video_page.hpp"
#include "model/categories.hpp"
#include "ui/dialogs/download_naming.hpp"
#include "ui/dialogs/modal_frame.hpp"
#include "ui/dialogs/new_download/new_download_body.hpp"
#include "ui/main_window/main_app.hpp"
#include "ui/ui_services.hpp"

namespace qvn {

namespace {

constexpr auto kClipboardInterval = std::chrono::milliseconds(500);

DownloadSpec spec_for_link(const NewDownloadDialog& dialog, const NewDownloadOutcome& outcome, const std::string& link) {
    DownloadSpec spec;
    if (outcome.media_choice) {
        MediaSpec media = *outcome.media_choice;
        const std::string title = sanitize_file_name(media.title);
        const std::string base = title.empty() ? media_download_name(link) : title;
        // The video tool writes under this name: it never leaves the download folder.
        if (media.name) media.name = safe_given_name(*media.name);
        spec.file_name = base + "." + std::string(media_extension(media.mode));
        spec.category = static_cast<std::uint8_t>(media_category(media.mode));
        spec.media = std::move(media);
    } else if (!is_video_page_url(link)) {
        const std::string typed = safe_given_name(dialog.file_name_text);
        if (outcome.links.size() == 1 && !typed.empty()) spec.file_name = typed;
        spec.category = dialog.category_choice;
    } else {
        spec.media = MediaSpec{};
        spec.file_name = media_download_name(link) + ".mp4";
        spec.category = static_cast<std::uint8_t>(Category::Video);
    }
    spec.url = link;
    spec.folder = trim_blanks(dialog.folder_text);
    spec.referrer = dialog.referrer;
    spec.cookies = dialog.cookies;
    spec.user_agent = dialog.user_agent;
    spec.start = outcome.start.value_or(false);
    spec.connections = dialog.connections;
    return spec;
}

void refresh_clipboard_link(NewDownloadDialog& dialog, FrameServices& services, SteadyTime now) {
    if (!dialog.clipboard_read_at || now < *dialog.clipboard_read_at || now - *dialog.clipboard_read_at > kClipboardInterval) {
        dialog.clipboard_link = services.clipboard.read_link();
        dialog.clipboard_read_at = now;
    }
    ui_services().request_repaint_after(kClipboardInterval);
}

}  // namespace

std::vector<DownloadSpec> new_download_specs(const NewDownloadDialog& dialog, const NewDownloadOutcome& outcome) {
    std::vector<DownloadSpec> specs;
    for (const std::string& link : outcome.links) specs.push_back(spec_for_link(dialog, outcome, link));
    return specs;
}

void open_new_download_dialog(MainApp& app, const std::optional<PendingRequest>& request) {
    std::lock_guard lock(app.engine->state_mutex);
    const Settings& settings = app.engine->state.settings;
    NewDownloadDialog dialog;
    std::string category_name = file_name_from_url("");
    if (request) {
        const AddRequest& r = request->request;
        dialog.link_text = r.url;
        if (r.filename && !r.filename->empty()) {
            dialog.file_name_text = *r.filename;
            category_name = *r.filename;
        } else {
            category_name = file_name_from_url(r.url);
        }
        dialog.referrer = r.referrer;
        dialog.cookies = r.cookies;
        dialog.user_agent = r.user_agent;
        dialog.media = r.media;
        dialog.source = request->source.empty() ? "manual" : request->source;
    }
    dialog.folder_text = category_folder_text(settings, category_for_file_name(category_name));
    dialog.connections = settings.connections;
    app.new_download = std::move(dialog);
}

void apply_new_download_outcome(MainApp& app, NewDownloadOutcome& outcome, SteadyTime now) {
    if (!app.new_download) return;
    NewDownloadDialog& dialog = *app.new_download;
    if (outcome.start) {
        for (DownloadSpec& spec : new_download_specs(dialog, outcome)) add_download(app.engine, *app.runtime, std::move(spec));
        if (!*outcome.start) app.toast = Toast{fmt::format("Added {} to the queue", outcome.links.size()), now};
        outcome.close = true;
    }
    if (outcome.open_settings) {
        outcome.close = true;
        app.view = SidebarView::Settings;
    }
    if (outcome.cookie_browser) {
        {
            std::lock_guard lock(app.engine->state_mutex);
            app.engine->state.settings.media_cookies_browser = *outcome.cookie_browser;
            app.engine->state.dirty = true;
        }
        save_state(*app.engine);
        dialog.probed_link.clear();
        dialog.probe->clear();
    }
    if (outcome.close) app.new_download.reset();
}

void show_new_download_window(MainApp& app, const Palette& palette, FrameServices& services) {
    if (!app.new_download) return;
    const SteadyTime now = services.now();
    Settings settings;
    {
        std::lock_guard lock(app.engine->state_mutex);
        settings = app.engine->state.settings;
    }
    NewDownloadDialog& dialog = *app.new_download;
    if (!dialog.link_edited_at) dialog.link_edited_at = now - std::chrono::seconds(5);
    refresh_clipboard_link(dialog, services, now);
    if (std::optional<std::string> picked = dialog.folder_choice->take()) {
        dialog.folder_text = std::move(*picked);
        dialog.folder_chosen = true;
    }

    NewDownloadOutcome outcome;
    bool change_folder = false;
    const bool dismissed = show_modal_dialog("new-download", palette, kNewDownloadWidth, [&] {
        show_new_download_dialog(palette, dialog, settings, now, outcome, change_folder);
    });
    if (dismissed) outcome.close = true;
    if (change_folder) pick_folder_into(services.desktop, dialog.folder_text, dialog.folder_choice);

    apply_new_download_outcome(app, outcome, now);
}

}  // namespace qvn
