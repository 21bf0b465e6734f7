/*
 * Runs one plain-file download from start to finish. run_http_download reads the start data,
 * creates the folder, tries to resume and falls back to a fresh start when resuming is not
 * possible. It then hands the opened part file to fetch_segments and passes the file it gets back
 * to finish_download. fetch_segments gathers the network clients, marks the record Downloading,
 * fills one DownloadContext and runs the workers in a WorkerSet, and every worker shares that
 * context.
 */
#include "engine/download/http_download.hpp"

#include <chrono>
#include <memory>

#include "engine/download/download_finish.hpp"
#include "engine/download/download_start.hpp"
#include "engine/download/network_clients.hpp"
#include "engine/download/segments/segment_worker.hpp"
#include "engine/download/segments/worker_set.hpp"
#include "engine/engine.hpp"
#include "engine/files/part_file.hpp"
#include "engine/operations.hpp"

namespace qvn {
namespace {

// Marks the record Downloading and returns how many workers to start.
Result<std::uint32_t, DownloadError> begin_downloading(Engine& engine, std::uint64_t id, const JobShared& job,
                                                       bool resumable, std::uint8_t connections,
                                                       std::size_t client_count) {
    {
        std::lock_guard lock(engine.state_mutex);
        Download* record = engine.state.find(id);
        // A cancel, or a record that is gone, ends the download before any worker starts, leaving
        // the status unchanged.
        if (job.cancel.stop_requested() || !record) return fail(make_cancelled_error());
        record->status = Status::Downloading;
    }
    // The repaint is requested after the state lock is released.
    engine.request_repaint();
    // A download that cannot resume uses exactly one worker, whatever the number of clients.
    if (!resumable) return 1u;
    // At least one worker per client and at least one overall. Example: 4 connections over 2
    // clients gives 4, 1 connection over 3 clients gives 3, and 0 connections over 1 client gives
    // 1.
    return static_cast<std::uint32_t>(std::max<std::size_t>(std::max<std::uint8_t>(connections, 1), client_count));
}

// Runs the workers until every range is fetched or one fails; hands back the part file.
Result<PositionalFile, DownloadError> fetch_segments(Engine& engine, const JobShared& job, std::uint64_t id,
                                                     RateLimiter& limiter, const DownloadStart& start,
                                                     OpenedDownload opened, const HttpTiming& timing) {
    std::vector<NetworkClient> clients = refresh_network_clients(engine);
    auto workers = begin_downloading(engine, id, job, opened.resumable, start.connections, clients.size());
    if (!workers) return fail(std::move(workers.error()));

    // The context outlives the set, which joins its workers when it goes.
    std::unique_ptr<DownloadContext> context;
    WorkerSet set(job.cancel.get_token());
    context = std::make_unique<DownloadContext>(engine, id, job, limiter, set.stop_token());
    context->size = opened.size;
    context->validator = opened.validator;
    context->resumable = opened.resumable;
    context->headers = start.headers;
    context->url = start.url;
    std::vector<std::string> names;
    for (const NetworkClient& client : clients) names.push_back(client.name);
    // Counters are looked up by the clients' names in client order; the shared client's name is
    // empty.
    context->network_counters = collect_network_counters(engine, names);
    // The clients are moved into the context only after their names have been copied out.
    context->clients = std::move(clients);
    context->max_retries = start.max_retries;
    context->timing = timing;
    context->file = std::move(opened.file);
    context->first_response = std::move(opened.first);
    // active holds the number of workers before any of them is spawned.
    context->active = *workers;

    for (std::uint32_t number = 0; number < *workers; ++number) {
        // Each worker gets a reference to the shared context and its own number, from 0 up to one
        // less than the worker count.
        set.spawn(job.live_workers, [&context = *context, number] { return run_segment_worker(context, number); });
    }
    // On a worker's failure, its error is returned and the part file stays inside the context,
    // which is destroyed on return.
    if (auto joined = set.join(); !joined) return fail(std::move(joined.error()));
    // The file is taken out of the context only after every worker has been joined.
    return std::move(context->file);
}

}  // namespace

Result<void, DownloadError> run_http_download(Engine& engine, const JobShared& job, std::uint64_t id,
                                              RateLimiter& limiter) {
    const std::stop_token cancel = job.cancel.get_token();
    const HttpTiming& timing = engine.timing.http;
    auto start = read_download_start(engine, id);
    if (!start) return fail(std::move(start.error()));
    if (const std::error_code error = create_folders(start->dir)) return fail(describe_disk_error(error));

    std::optional<OpenedDownload> opened;
    if (start->resume) {
        auto resumed = open_for_resume(engine, id, timing, cancel);
        if (!resumed) return fail(std::move(resumed.error()));
        // The result may be empty, which means the part file was too short and leads into the
        // fresh start below.
        opened = std::move(*resumed);
    }
    // This runs both when there is no stored plan to resume and when open_for_resume found the
    // part file too short.
    if (!opened) {
        auto fresh = start_fresh(engine, id, *start, timing, cancel);
        if (!fresh) return fail(std::move(fresh.error()));
        opened = std::move(*fresh);
    }
    auto file = fetch_segments(engine, job, id, limiter, *start, std::move(*opened), timing);
    if (!file) return fail(std::move(file.error()));
    return finish_download(engine, id, std::move(*file), timing, cancel);
}

}  // namespace qvn
