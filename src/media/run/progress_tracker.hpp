#pragma once
// yt-dlp's progress lines of one run added up across the streams it fetches one after another.

#include <cstdint>
#include <optional>
#include <string_view>

namespace qvn {

// The three byte fields of a progress line (after the marker); a missing or "NA" field is absent.
struct ProgressFields {
    std::optional<std::uint64_t> downloaded;
    std::optional<std::uint64_t> total;
    std::optional<std::uint64_t> estimate;
};
ProgressFields parse_progress_fields(std::string_view fields);

// What one progress line means for the record and the job's byte counter.
struct ProgressUpdate {
    std::uint64_t overall = 0;           // the record's `downloaded`
    std::uint64_t counter_growth = 0;    // to add to the job's byte counter
    std::optional<std::uint64_t> total;  // the record's `total`; absent when nothing is known
};

class ProgressTracker {
public:
    // `expected` is the size the probe estimated, a floor for the shown total.
    explicit ProgressTracker(std::optional<std::uint64_t> expected) : expected_(expected.value_or(0)) {}

    ProgressUpdate apply(const ProgressFields& fields);

private:
    std::uint64_t expected_;
    std::uint64_t earlier_streams_ = 0;
    std::uint64_t last_downloaded_ = 0;
    std::uint64_t last_total_ = 0;
    std::uint64_t reported_ = 0;
};

}  // namespace qvn
