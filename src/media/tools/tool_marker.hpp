#pragma once
// The yt-dlp refresh marker: the local time of the last fetch or update in RFC 3339 form.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/local_time.hpp"

namespace qvn {

inline constexpr std::chrono::seconds kToolRefreshAge{604'800};

// "2026-03-01T14:05:09.123456700+01:00": a fraction of 3, 6 or 9 digits only when needed, the
// offset always as +HH:MM or -HH:MM.
std::string format_marker_time(WallTime instant, long utc_offset_seconds);
// Any RFC 3339 time, also with a blank or "t" between date and time; surrounding blanks allowed.
std::optional<WallTime> parse_marker_time(std::string_view text);

// True when the marker is missing, unreadable, not a time, or more than 7 days older than `now`.
bool tool_refresh_due(const std::optional<std::string>& marker_text, WallTime now);

void write_tool_marker(const std::filesystem::path& marker, WallTime now);
std::optional<std::string> read_tool_marker(const std::filesystem::path& marker);

}  // namespace qvn
