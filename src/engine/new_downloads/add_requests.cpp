/*
 * Handles requests from outside the window, deciding under the state lock what happens to each. A
 * request is added at once, parked in pending_requests for the window or the quick popup, or
 * dropped when it is a copied link that is already known. Added requests become a DownloadSpec and
 * go through add_download, which builds the record, assigns the next id and may start the job.
 * submit_add_request then saves the state before returning.
 */
#include "engine/new_downloads/add_requests.hpp"

#include <algorithm>

#include "engine/files/file_names.hpp"
#include "engine/operations.hpp"
#include "engine/http/url_parts.hpp"
#include "engine/new_downloads/video_page.hpp"
#include "model/categories.hpp"
#include "model/enum_names.hpp"

namespace qvn {
namespace {

// Parked requests are matched by exact URL only.
bool has_parked_request(const EngineState& state, const std::string& url) {
    return std::any_of(state.pending_requests.begin(), state.pending_requests.end(),
                       [&](const PendingRequest& parked) { return parked.request.url == url; });
}

// A copied link is taken only once: while the list holds it (unless it failed) or it waits.
bool is_known_clipboard_link(const EngineState& state, const std::string& url) {
    // A failed entry with the same URL does not block the link, so a copied link can be taken
    // again after a failure.
    const bool listed = std::any_of(state.downloads.begin(), state.downloads.end(), [&](const Download& d) {
        return d.url == url && d.status != Status::Failed;
    });
    return listed || has_parked_request(state, url);
}

// Keeps the connection count within 1..32: 0 becomes 1 and 40 becomes 32.
std::uint8_t clamp_connections(std::uint8_t wanted) { return std::clamp<std::uint8_t>(wanted, 1, 32); }

}  // namespace

AddRoute route_add_request(const AddRequest& request, std::string_view source,
                           const Settings& settings) {
    // A silent request skips every confirmation setting.
    if (request.silent) return AddRoute::AddNow;
    if (source == "browser") {
        // For browser requests the quick popup setting is checked before
        // confirm_browser_downloads.
        if (settings.quick_popup) return AddRoute::AskInQuickPopup;
        return settings.confirm_browser_downloads ? AddRoute::AskInWindow : AddRoute::AddNow;
    }
    if (source == "clipboard") {
        return settings.confirm_clipboard_downloads ? AddRoute::AskInWindow : AddRoute::AddNow;
    }
    // Any other source, such as "manual", always asks in the window.
    return AddRoute::AskInWindow;
}

std::filesystem::path folder_for_request(const AddRequest& request, const Settings& settings) {
    if (!settings.category_folders) return settings.download_dir;
    // The category comes from the request's file name when one is given, otherwise from the name
    // the URL yields.
    const std::string name = request.filename ? *request.filename : file_name_from_url(request.url);
    return settings.download_dir / std::string(category_name(category_for_file_name(name)));
}

std::string host_without_www(std::string_view url) {
    const std::optional<UrlParts> parts = parse_url(url);
    std::string_view rest = parts ? std::string_view(parts->host) : std::string_view();
    while (rest.starts_with("www.")) rest.remove_prefix(4);
    return std::string(rest);
}

std::string media_download_name(std::string_view url) { return "Video from " + host_without_www(url); }

void submit_add_request(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime,
                        AddRequest request, std::string source) {
    AddRoute route;
    std::filesystem::path folder;
    std::uint8_t connections = 0;
    {
        std::lock_guard lock(engine->state_mutex);
        const EngineState& state = engine->state;
        route = route_add_request(request, source, state.settings);
        folder = folder_for_request(request, state.settings);
        // A copied link that is already listed or parked is dropped without a repaint.
        if (source == "clipboard" && is_known_clipboard_link(state, request.url)) return;
        connections = state.settings.connections;
    }

    if (route == AddRoute::AddNow) {
        DownloadSpec spec;
        // When the request asks for media or the link looks like a known video page, the name
        // becomes the "Video from" form and any requested file name is ignored.
        if (request.media || is_video_page_url(request.url)) {
            spec.file_name = media_download_name(request.url);
            spec.media = MediaSpec{};
        } else {
            spec.file_name = request.filename;
        }
        spec.url = request.url;
        spec.folder = std::move(folder);
        spec.referrer = request.referrer;
        spec.cookies = request.cookies;
        spec.user_agent = request.user_agent;
        spec.connections = connections;
        // Called outside the state lock because starting a download takes jobs_mutex before
        // state_mutex. A spec built here leaves start false.
        add_download(engine, runtime, std::move(spec));
        // The sender takes our answer as a promise: the record is on disk before it goes.
        save_state_through(*engine, state_change_mark(*engine));
        engine->request_repaint();
        return;
    }

    {
        std::lock_guard lock(engine->state_mutex);
        EngineState& state = engine->state;
        // A URL is parked once; a second request for it is not added even from another source,
        // though AskInWindow still brings up the window.
        if (!has_parked_request(state, request.url)) {
            state.pending_requests.push_back(PendingRequest{std::move(request), std::move(source)});
        }
        // AskInQuickPopup parks the request without showing the main window.
        if (route == AddRoute::AskInWindow) state.show_window = true;
    }
    engine->request_repaint();
}

void add_download(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime, DownloadSpec spec) {
    std::uint64_t id = 0;
    {
        std::lock_guard lock(engine->state_mutex);
        EngineState& state = engine->state;
        // Each call takes next_id and advances it under the lock.
        id = state.next_id++;

        Download download;
        download.id = id;
        if (spec.file_name) download.file_name = sanitize_file_name(*spec.file_name);
        // The name is locked only when a given name survives sanitizing; a name taken from the URL
        // stays unlocked.
        download.name_locked = !download.file_name.empty();
        if (download.file_name.empty()) download.file_name = file_name_from_url(spec.url);
        // 255 means automatic, so the category is chosen from the final file name; any other value
        // is taken as a Category value.
        download.category = spec.category == DownloadSpec::kAutomaticCategory
                                ? category_for_file_name(download.file_name)
                                : static_cast<Category>(spec.category);
        download.url = std::move(spec.url);
        download.referrer = std::move(spec.referrer);
        download.cookies = std::move(spec.cookies);
        download.user_agent = std::move(spec.user_agent);
        download.dir = std::move(spec.folder);
        download.connections = clamp_connections(spec.connections);
        download.status = Status::Queued;
        download.added = std::chrono::time_point_cast<DateTime::duration>(engine->wall_now());
        download.media = std::move(spec.media);
        state.downloads.push_back(std::move(download));
        state.dirty = true;
    }
    // start is a plain flag and is still readable after the moves above; starting waits until the
    // state lock is released.
    if (spec.start) start_download(engine, runtime, id, false);
}

}  // namespace qvn
