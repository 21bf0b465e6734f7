#pragma once
// One download: the same record in the engine's list and in state.json.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/enums.hpp"

namespace qvn {

// An instant with nanosecond precision and the UTC offset it is shown in: the local offset when
// it was recorded, or the offset its stored text carries. Written in the local time zone. Two
// date-times are equal when they name the same instant, whatever their offsets.
struct DateTime {
    using duration = std::chrono::nanoseconds;
    using Instant = std::chrono::sys_time<duration>;

    DateTime() = default;
    // In the local offset of that instant.
    DateTime(Instant at);  // NOLINT(google-explicit-constructor): a recorded time is one of these
    DateTime(Instant at, std::chrono::seconds offset) : instant(at), utc_offset(offset) {}

    Instant instant{};
    std::chrono::seconds utc_offset{0};  // local time minus UTC

    bool operator==(const DateTime& other) const { return instant == other.instant; }
};

// One byte range of the plan; `end` is exclusive.
struct Segment {
    static constexpr std::uint64_t kUnknownEnd = std::numeric_limits<std::uint64_t>::max();

    std::uint64_t start = 0;
    std::uint64_t end = kUnknownEnd;  // all ones until the file's size is learnt
    std::uint64_t pos = 0;            // the next byte to fetch

    bool complete() const { return pos >= end; }
    bool operator==(const Segment&) const = default;
};

struct MediaSpec {
    MediaMode mode = MediaMode::Video;
    std::optional<std::uint32_t> height;
    std::string title;
    std::optional<std::uint32_t> kbps;
    bool portrait = false;
    std::optional<std::string> name;
    std::optional<std::uint64_t> est;

    bool operator==(const MediaSpec&) const = default;
};

struct Download {
    // Stored fields, in the order the writer emits them.
    std::uint64_t id = 0;
    std::string url;
    std::optional<std::string> referrer;
    std::optional<std::string> cookies;
    std::optional<std::string> user_agent;
    std::string file_name;
    bool name_locked = false;
    std::filesystem::path dir;
    Category category = Category::Other;
    std::optional<std::uint64_t> total;
    std::uint64_t downloaded = 0;
    std::vector<Segment> segments;
    bool resumable = false;
    std::uint8_t connections = 0;
    std::uint64_t speed_limit = 0;  // bytes per second; 0 means none of its own
    Status status = Status::Queued;
    std::optional<std::string> error;
    DateTime added{};
    std::optional<DateTime> finished;
    std::uint64_t active_ms = 0;
    std::optional<MediaSpec> media;
    bool sched_paused = false;
    // What identifies the version of the file whose bytes the part file holds: the first answer's
    // strong ETag (with its quotes), else its Last-Modified date. Later ranges must come from it.
    std::optional<std::string> validator;

    // Live fields: kept in memory, never written, empty after a read.
    std::vector<std::pair<std::string, std::uint64_t>> network_bytes;
    std::optional<std::string> status_text;
    double speed_bps = 0.0;
    std::uint64_t tick_downloaded = 0;
    std::uint64_t live_bytes = 0;
    std::uint8_t open_connections = 0;

    bool operator==(const Download&) const = default;
};

}  // namespace qvn
