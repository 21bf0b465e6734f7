/*
 * Turns yt-dlp progress lines into running byte counts for a whole run. parse_progress_fields
 * splits the text after the marker into up to three numeric fields. ProgressTracker::apply then
 * folds each line into totals that carry over when yt-dlp moves from one stream to the next, so
 * the record's count keeps rising across the video and audio. Lines must be applied in output
 * order, because apply compares each line with the one before.
 */
#include "media/run/progress_tracker.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace qvn {
namespace {

// Only a field that strtod consumes whole counts, so "NA", "12MiB" or an empty field give nullopt.
// Fractions are cut off: "1536.7" becomes 1536.
std::optional<std::uint64_t> parse_byte_count(std::string_view field) {
    const std::string text(field);
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin || *end != '\0') return std::nullopt;
    // "nan" and "inf" parse too; a NaN counts as 0, a huge value as the largest count.
    if (std::isnan(value) || value <= 0.0) return 0;
    // This is 2^64, the first double past the uint64 range; casting it or anything larger would be
    // undefined.
    if (value >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}

// Splits on any run of whitespace, so leading, trailing and repeated blanks make no empty parts.
std::vector<std::string_view> split_blanks(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        if (pos > start) parts.push_back(text.substr(start, pos - start));
    }
    return parts;
}

}  // namespace

// Missing trailing fields stay absent: "500 NA" gives downloaded 500 with no total and no
// estimate.
ProgressFields parse_progress_fields(std::string_view fields) {
    const auto parts = split_blanks(fields);
    auto field = [&](std::size_t index) -> std::optional<std::uint64_t> {
        if (index >= parts.size()) return std::nullopt;
        return parse_byte_count(parts[index]);
    };
    return ProgressFields{field(0), field(1), field(2)};
}

ProgressUpdate ProgressTracker::apply(const ProgressFields& fields) {
    const std::uint64_t d = fields.downloaded.value_or(0);
    // The exact total wins over the estimate. With neither, t is 0, which later means "no size
    // from this line".
    const std::uint64_t t = fields.total ? *fields.total : fields.estimate.value_or(0);
    // A count that falls by more than a KiB is the next stream (the audio after the video).
    if (d + 1024 < last_downloaded_) earlier_streams_ += std::max(last_total_, last_downloaded_);
    // Example: the video ended at d = 10485760 with the same total. The audio's first line says
    // 2048, and since 2048 + 1024 < 10485760, earlier_streams_ grows by 10485760, so overall
    // becomes 10487808.
    last_downloaded_ = d;
    last_total_ = t;

    ProgressUpdate update;
    update.overall = earlier_streams_ + d;
    // reported_ only rises, so a count that dips within the 1 KiB tolerance adds nothing to the
    // job's counter.
    if (update.overall > reported_) {
        update.counter_growth = update.overall - reported_;
        reported_ = update.overall;
    }
    // Without a size on this line, stream_total is 0. Any shown total is kept at or above both the
    // probe's estimate and the bytes already counted.
    const std::uint64_t stream_total = t != 0 ? std::max(t, d) + earlier_streams_ : 0;
    if (stream_total != 0 || expected_ != 0) update.total = std::max({stream_total, expected_, update.overall});
    return update;
}

}  // namespace qvn
