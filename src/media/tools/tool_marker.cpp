/*
 * Writes, reads and judges the yt-dlp refresh marker. write_tool_marker formats the current wall
 * time at the local UTC offset and stores it synced to disk. tool_refresh_due takes the text read
 * back by read_tool_marker, parses it and compares it with now against kToolRefreshAge.
 */
#include "media/tools/tool_marker.hpp"

#include "media/unicode_text.hpp"
#include "model/text/date_time_text.hpp"
#include "model/text/utf8.hpp"
#include "platform/files/durable_file.hpp"
#include "platform/files/whole_file.hpp"

namespace qvn {

std::string format_marker_time(WallTime instant, long utc_offset_seconds) {
    return format_date_time_at_offset(std::chrono::time_point_cast<DateTime::duration>(instant), utc_offset_seconds,
                                      OffsetStyle::AlwaysNumeric);
}

std::optional<WallTime> parse_marker_time(std::string_view text) {
    auto parsed = parse_date_time(trim_unicode_space(text));
    if (!parsed) return std::nullopt;
    return std::chrono::time_point_cast<WallTime::duration>(parsed->instant);
}

bool tool_refresh_due(const std::optional<std::string>& marker_text, WallTime now) {
    // Invalid UTF-8 counts as unreadable, so a refresh is due rather than the text being parsed.
    if (!marker_text || !utf8::is_valid(*marker_text)) return true;
    const auto marked = parse_marker_time(*marker_text);
    if (!marked) return true;
    // Strictly more than the age: a marker exactly 604800 seconds old is not yet due, and a marker
    // dated after `now` gives a negative difference and is not due.
    return now - *marked > kToolRefreshAge;
}

void write_tool_marker(const std::filesystem::path& marker, WallTime now) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
    // When the local offset is unknown, the time is written at offset 0.
    const auto local = local_time_at(seconds);
    (void)write_file_synced(marker, format_marker_time(now, local ? local->utc_offset_seconds : 0), 0644);
}

std::optional<std::string> read_tool_marker(const std::filesystem::path& marker) { return read_whole_file(marker); }

}  // namespace qvn
