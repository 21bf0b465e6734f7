/*
 * Connects the New Download window to the app. open_new_download_dialog builds a fresh dialog
 * under the state lock and stores it in `app.new_download`. show_new_download_window runs each
 * frame: it copies the settings under the lock, sets the first frame's edit time, polls the
 * clipboard, takes a picked folder, then draws the body in a modal. apply_new_download_outcome
 * then adds downloads, saves a picked sign-in browser, switches to Settings and closes the dialog
 * as the outcome asks.
 */
#include "ui/dialogs/new_download/new_download_window.hpp"

#include <fmt/format.h>

#include "engine/files/file_names.hpp"
#include "engine/operations.hpp"
#include "model/categories.hpp"
#include "ui/app/main_app.hpp"
#include "ui/dialogs/download_naming.hpp"
#include "ui/dialogs/modal_frame.hpp"
#include "ui/dialogs/new_download/added_downloads.hpp"
#include "ui/dialogs/new_download/new_download_body.hpp"
#include "ui/ui_services.hpp"

namespace qvn {

namespace {

constexpr auto kClipboardInterval = std::chrono::milliseconds(500);
constexpr auto kOpenedEditAge = std::chrono::seconds(5);

void refresh_clipboard_link(NewDownloadDialog& dialog, FrameServices& services, SteadyTime now) {
    // Reads the clipboard again when it was never read, when the clock reads earlier than the last
    // read, or when more than 500 ms have passed.
    if (!dialog.clipboard_read_at || now < *dialog.clipboard_read_at || now - *dialog.clipboard_read_at > kClipboardInterval) {
        dialog.clipboard_link = services.clipboard.read_link();
        dialog.clipboard_read_at = now;
    }
    // Asked for on every frame while the window is open, so the clipboard keeps being polled
    // without any input.
    ui_services().request_repaint_after(kClipboardInterval);
}

NewDownloadTasks dialog_tasks(FrameServices& services) {
    NewDownloadTasks tasks;
    tasks.check_link = services.start_link_check;
    tasks.probe = services.start_media_probe;
    tasks.detect_browsers = services.detect_browsers;
    return tasks;
}

}  // namespace

void open_new_download_dialog(MainApp& app, const std::optional<PendingRequest>& request) {
    std::lock_guard lock(app.engine->state_mutex);
    const Settings& settings = app.engine->state.settings;
    NewDownloadDialog dialog;
    // An empty dialog picks its first folder from the category that file_name_from_url gives for
    // an empty address.
    std::string category_name = file_name_from_url("");
    if (request) {
        const AddRequest& r = request->request;
        dialog.link_text = r.url;
        // An empty filename counts as none, and the category then comes from the URL.
        if (r.filename && !r.filename->empty()) {
            dialog.file_name = *r.filename;
            category_name = *r.filename;
        } else {
            category_name = file_name_from_url(r.url);
        }
        dialog.referrer = r.referrer;
        dialog.cookies = r.cookies;
        dialog.user_agent = r.user_agent;
        dialog.media = r.media;
        // An empty source counts as "manual", which gives the plain "New Download" title.
        dialog.source = request->source.empty() ? "manual" : request->source;
    }
    // `folder_chosen` stays false, so this folder keeps following the category as the link
    // changes.
    dialog.folder = category_folder_text(settings, category_for_file_name(category_name));
    dialog.connections = settings.connections;
    app.new_download = std::move(dialog);
}

void apply_new_download_outcome(MainApp& app, NewDownloadOutcome& outcome, SteadyTime now) {
    if (!app.new_download) return;
    NewDownloadDialog& dialog = *app.new_download;
    if (outcome.start) {
        for (DownloadSpec& spec : downloads_to_add(dialog, outcome)) add_download(app.engine, *app.runtime, std::move(spec));
        // Only Add to Queue shows a toast; its count is the number of links, not the number of
        // specs added.
        if (!*outcome.start) app.toast = Toast{fmt::format("Added {} to the queue", outcome.links.size()), now};
        // Either button closes the window once the downloads are added.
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
        // Saving happens after the lock's scope has ended.
        save_state(*app.engine);
        // Clearing the probed link makes the next frame's start_background_work probe the same
        // link again with the newly saved browser.
        dialog.last_probed_link.clear();
        dialog.probe->clear();
    }
    // Resetting destroys the dialog, so `dialog` must not be used after this line.
    if (outcome.close) app.new_download.reset();
}

void show_new_download_window(MainApp& app, const Palette& palette, FrameServices& services) {
    if (!app.new_download) return;
    const SteadyTime now = services.now();
    // The body draws from this copy, so the state lock is not held while drawing.
    Settings settings;
    {
        std::lock_guard lock(app.engine->state_mutex);
        settings = app.engine->state.settings;
    }
    NewDownloadDialog& dialog = *app.new_download;
    // On the first frame, the edit time is set 5 s in the past so the debounce is already over for
    // a link the dialog opened with.
    if (!dialog.last_edit) dialog.last_edit = now - kOpenedEditAge;
    refresh_clipboard_link(dialog, services, now);
    // A folder from the picker, which runs as a child process, arrives on some later frame and
    // counts as chosen by the user.
    if (std::optional<std::string> picked = dialog.folder_choice->take()) {
        dialog.folder = std::move(*picked);
        dialog.folder_chosen = true;
    }

    NewDownloadOutcome outcome;
    const NewDownloadTasks tasks = dialog_tasks(services);
    const bool dismissed = show_modal_dialog("new-download", palette, kNewDownloadWidth, [&] {
        show_new_download_dialog(palette, dialog, outcome, tasks, settings, now);
    });
    // Dismissing the modal closes it like Cancel.
    if (dismissed) outcome.close = true;
    // "Choose…" only sets a flag during drawing; the picker is started here, after the modal has
    // been drawn.
    if (outcome.choose_folder) pick_folder_into(services.desktop, dialog.folder, dialog.folder_choice);

    apply_new_download_outcome(app, outcome, now);
}

}  // namespace qvn
