/*
 * Composes the one-line status of a download from its status, byte counts, speed, connections and
 * finish time. An active download with status_text shows that text; otherwise each status has its
 * own helper, joined with a centred-dot separator.
 */
#include "ui/status_line.hpp"

#include "model/text/date_time_text.hpp"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "model/text/display_text.hpp"

namespace qvn {
namespace {

constexpr const char* kSeparator = " \u00B7 ";

std::uint64_t done_bytes(const Download& d) { return d.downloaded + d.live_bytes; }

std::uint64_t capped_done(const Download& d) {
    const std::uint64_t done = done_bytes(d);
    // Caps the count at a known, nonzero total, so a total of 100 with 120 done gives 100.
    if (d.total && *d.total != 0 && *d.total < done) return *d.total;
    return done;
}

std::string sizes_text(const Download& d) {
    if (d.total) return fmt::format("{} of {}", format_size(capped_done(d)), format_size(*d.total));
    return format_size(done_bytes(d));
}

std::string downloading_line(const Download& d) {
    std::string line = fmt::format("{}{}{}", sizes_text(d), kSeparator, format_speed(d.speed_bps));
    // The time left needs a speed of at least 1 byte/s and a known total; for example, 6 MB
    // remaining at 2 MB/s gives 3 seconds. A zero total, or a done count past it, gives 0.
    if (d.speed_bps >= 1.0 && d.total) {
        const std::uint64_t total = *d.total;
        const std::uint64_t remaining = total > 0 ? total - std::min(total, done_bytes(d)) : 0;
        const std::uint64_t seconds = saturating_to_u64(static_cast<double>(remaining) / d.speed_bps);
        line += kSeparator + format_time_left(seconds);
    }
    if (d.open_connections > 0) {
        line += fmt::format("{}{} connection{}", kSeparator, d.open_connections, d.open_connections == 1 ? "" : "s");
    }
    return line;
}

std::string paused_line(const Download& d) {
    // The percent appears only with a positive total and is clamped to 100, so 250 of 1000 gives
    // 25%.
    if (d.total && *d.total > 0) {
        const double total = static_cast<double>(*d.total);
        const auto percent = static_cast<float>(
            std::min(1.0, static_cast<double>(std::min(*d.total, done_bytes(d))) / total) * 100.0);
        return fmt::format("Paused{}{:.0f}%{}{}", kSeparator, percent, kSeparator, sizes_text(d));
    }
    return fmt::format("Paused{}{}", kSeparator, sizes_text(d));
}

std::string finish_date(const std::optional<DateTime>& finished) {
    return finished ? format_in_own_offset(*finished, "%b %e, %H:%M") : std::string();
}

std::string completed_line(const Download& d) {
    std::error_code error;
    const auto status = std::filesystem::status(d.dir / d.file_name, error);
    // The file at dir/file_name is checked on each call, and a failed check reads the same as a
    // missing file.
    if (error || !std::filesystem::exists(status)) return "File was moved or deleted";
    std::string elapsed;
    // The elapsed part appears only from one second of active time on, in whole seconds.
    if (d.active_ms >= 1000) elapsed = fmt::format("Finished in {}{}", format_elapsed(d.active_ms / 1000), kSeparator);
    const std::string size = format_size(d.total ? *d.total : d.downloaded);
    return fmt::format("{}{}{}{}", elapsed, size, kSeparator, finish_date(d.finished));
}

}  // namespace

std::string format_download_status_line(const Download& d) {
    if (is_active(d.status) && d.status_text) return *d.status_text;
    switch (d.status) {
        case Status::Queued:
            // A queued download shows its sizes only once some bytes are done.
            return capped_done(d) > 0 ? fmt::format("Queued{}{}", kSeparator, sizes_text(d)) : "Queued";
        case Status::Connecting:
            return "Connecting\u2026";
        case Status::Downloading:
            return downloading_line(d);
        case Status::Paused:
            return paused_line(d);
        case Status::Completed:
            return completed_line(d);
        case Status::Failed:
            return fmt::format("Failed \u2014 {}", d.error.value_or(""));
    }
    // Reached only for a status value outside the listed cases.
    return {};
}

}  // namespace qvn
