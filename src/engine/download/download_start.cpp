/*
 * Decides how a download begins and prepares its part file. read_download_start copies what it
 * needs from the record under the state lock. open_for_resume reopens the existing part file and
 * returns nothing when the file is shorter than the written plan. start_fresh probes first,
 * deletes the old part file only when this record owns it, and then, holding the naming lock,
 * adopts the probe's name and plan, saves a snapshot and only then creates the file. The state
 * lock is released around network requests, disk waits and the snapshot write, so each locked step
 * looks the record up again and treats its absence as cancellation.
 */
#include "engine/download/download_start.hpp"

#include <algorithm>

#include "engine/download/download_probe.hpp"
#include "engine/download/network_clients.hpp"
#include "engine/download/request_headers.hpp"
#include "engine/download/segments/segment_plan.hpp"
#include "engine/engine.hpp"
#include "engine/files/file_names.hpp"
#include "engine/files/part_file.hpp"
#include "engine/operations.hpp"
#include "model/categories.hpp"

namespace qvn {
namespace {

// A record holds a plan once it has created its part file. Another record of the same folder and
// name may own the file on disk, so it is then left alone.
bool owns_part_file(const EngineState& state, const Download& record) {
    // With no plan, nothing on disk is counted as this record's.
    if (record.segments.empty()) return false;
    // Any other record with the same folder and name makes the answer false, even when this record
    // holds a plan.
    return std::none_of(state.downloads.begin(), state.downloads.end(), [&](const Download& other) {
        return other.id != record.id && other.dir == record.dir && other.file_name == record.file_name;
    });
}

std::vector<Segment> fresh_plan(const ProbeOutcome& probe, std::uint8_t connections) {
    // No size known: a single open-ended segment from byte 0.
    if (!probe.facts.size) return {Segment{0, Segment::kUnknownEnd, 0}};
    // A known size without range support still gets one segment covering the whole file, because a
    // single request must fetch it from the start.
    if (!probe.facts.resumable) return {Segment{0, *probe.facts.size, 0}};
    return plan_segments(*probe.facts.size, connections);
}

std::uint64_t written_extent(const std::vector<Segment>& segments) {
    std::uint64_t extent = 0;
    for (const Segment& segment : segments) {
        // Only a segment whose pos has moved past its start has written data. Example: segments
        // starting at 0 with pos 100 and at 500 with pos 500 give an extent of 100.
        if (segment.pos > segment.start) extent = std::max(extent, segment.pos);
    }
    return extent;
}

// Under the state lock: the name and the plan.
Result<void, DownloadError> adopt_probe(Download& record, const ProbeOutcome& probe) {
    // A locked name keeps the record's file name; otherwise the probe's names may replace it, and
    // the category follows the new name.
    if (!record.name_locked) {
        if (auto name = prefer_name_with_extension(probe.facts.server_name, probe.facts.url_name, record.file_name)) {
            record.file_name = std::move(*name);
            record.category = category_for_file_name(record.file_name);
        }
    }
    // This runs for locked names too. If it fails, the name and category chosen above stay on the
    // record, but it gets no new plan.
    auto unique = unique_target_name(record.dir, record.file_name);
    if (!unique) return fail(describe_disk_error(std::string_view(unique.error())));
    record.file_name = std::move(*unique);
    record.total = probe.facts.size;
    record.resumable = probe.facts.resumable;
    record.validator = probe.facts.validator;
    // The counters restart at zero because the fresh plan has written nothing yet.
    record.downloaded = 0;
    record.tick_downloaded = 0;
    record.segments = fresh_plan(probe, record.connections);
    return {};
}

// Under the state lock: the part file of the record's name and plan, sized when ranges work.
Result<PositionalFile, DownloadError> create_part_file(const Download& record, const ProbeOutcome& probe) {
    auto file = PositionalFile::open(part_file_path(record), PositionalFile::Mode::CreateTruncate);
    if (!file) return fail(describe_disk_error(file.error()));
    // The length is set only when a size is known and ranges work, which is the same case in which
    // fresh_plan calls plan_segments.
    if (probe.facts.size && probe.facts.resumable) {
        if (const std::error_code error = file->set_length(*probe.facts.size)) return fail(describe_disk_error(error));
    }
    return std::move(file).value();
}

}  // namespace

Result<DownloadStart, DownloadError> read_download_start(Engine& engine, std::uint64_t id) {
    DownloadStart start;
    std::filesystem::path part_path;
    {
        std::lock_guard lock(engine.state_mutex);
        const Download* record = engine.state.find(id);
        // A record removed in the meantime is reported as cancelled.
        if (!record) return fail(make_cancelled_error());
        start.headers = build_request_headers(*record, engine.state.settings.user_agent);
        start.url = record->url;
        start.dir = record->dir;
        start.connections = record->connections;
        start.max_retries = engine.state.settings.max_retries;
        // The part file's existence is checked at the next step, after the lock is released.
        start.resume = !record->segments.empty() && record->resumable;
        part_path = part_file_path(*record);
    }
    start.resume = start.resume && path_exists(part_path);
    return start;
}

Result<std::optional<OpenedDownload>, DownloadError> open_for_resume(Engine& engine, std::uint64_t id,
                                                                     const HttpTiming& timing,
                                                                     std::stop_token cancel) {
    OpenedDownload opened;
    std::filesystem::path path;
    std::uint64_t needed = 0;
    {
        std::lock_guard lock(engine.state_mutex);
        const Download* record = engine.state.find(id);
        if (!record) return fail(make_cancelled_error());
        path = part_file_path(*record);
        opened.size = record->total;
        opened.resumable = record->resumable;
        opened.validator = record->validator;
        // needed is the furthest byte the stored plan says was written, and the reopened file must
        // be at least this long.
        needed = written_extent(record->segments);
    }
    // retry counts failed opens: with file_open_retries 3 there are up to four opens and three
    // waits before the disk error is returned.
    for (std::uint32_t retry = 0;; ++retry) {
        auto file = PositionalFile::open(path, PositionalFile::Mode::ExistingOnly);
        if (file) {
            opened.file = std::move(file).value();
            break;
        }
        if (retry == timing.file_open_retries) return fail(describe_disk_error(file.error()));
        if (!engine.clock.sleep_for(cancel, timing.file_retry_interval)) return fail(make_cancelled_error());
    }
    const auto length = opened.file.length();
    // An unknown length, or one shorter than needed, returns an empty optional instead of an
    // error, so the caller starts afresh. For example, needed 100 with length 80 gives nothing.
    if (!length || *length < needed) return std::optional<OpenedDownload>();
    return std::optional<OpenedDownload>(std::move(opened));
}

Result<OpenedDownload, DownloadError> start_fresh(Engine& engine, std::uint64_t id, const DownloadStart& start,
                                                  const HttpTiming& timing, std::stop_token cancel) {
    // The probe runs without any lock held.
    auto probe = probe_download(ProbeRequest{*engine.http_client, start.url, start.headers, start.max_retries}, engine.clock,
                                timing, cancel);
    if (!probe) return fail(std::move(probe.error()));

    std::optional<std::filesystem::path> stale;
    {
        std::lock_guard lock(engine.state_mutex);
        const Download* record = engine.state.find(id);
        // A vanished record skips the deletion; the locked step below then reports it as
        // cancelled.
        if (record && owns_part_file(engine.state, *record)) stale = part_file_path(*record);
    }
    // The deletion happens outside the state lock because it may wait between retries.
    if (stale) remove_file_with_retries(*stale, engine.clock, cancel, timing);

    // The naming lock is held to the end of the function, so no other start_fresh can take the
    // same unique name between naming and creating the part file.
    std::lock_guard naming(engine.naming_mutex);
    StateSnapshot named;
    {
        std::lock_guard lock(engine.state_mutex);
        Download* record = engine.state.find(id);
        if (cancel.stop_requested() || !record) return fail(make_cancelled_error());
        auto adopted = adopt_probe(*record, *probe);
        // The record is marked dirty even when adopt_probe fails, because it may already have
        // changed the name and category.
        engine.state.dirty = true;
        if (!adopted) return fail(std::move(adopted.error()));
        // The snapshot is copied under the lock and written after the lock is released.
        named = copy_state_snapshot(engine);
    }
    // The saved record names its part file and holds its plan before the file exists, so after a
    // crash at any moment from here on a restart knows the file as this download's own.
    write_state_snapshot(engine, named);

    // The record is looked up again because the state lock was free during the snapshot write.
    std::lock_guard lock(engine.state_mutex);
    const Download* record = engine.state.find(id);
    if (cancel.stop_requested() || !record) return fail(make_cancelled_error());
    auto file = create_part_file(*record, *probe);
    if (!file) return fail(std::move(file.error()));
    return OpenedDownload{std::move(file).value(), probe->facts.size, probe->facts.validator, probe->facts.resumable,
                          std::move(probe->first)};
}

}  // namespace qvn
