#pragma once
// Date-times as RFC 3339 text: written in the local time zone, read with any offset, which the
// value keeps for showing it.

#include <string>
#include <string_view>

#include "model/download.hpp"
#include "platform/result.hpp"

namespace qvn {

// YYYY-MM-DDTHH:MM:SS, a fraction of 3, 6 or 9 digits only when the nanoseconds are not zero,
// then "Z" when the local offset is zero, else +HH:MM or -HH:MM.
std::string format_date_time(DateTime value);

enum class OffsetStyle {
    ZuluForUtc,    // "Z" for a zero offset
    AlwaysNumeric, // "+00:00" for a zero offset
};
// The same at a given offset from UTC (local time minus UTC, in seconds).
std::string format_date_time_at_offset(DateTime instant, long utc_offset_seconds, OffsetStyle style);

// The instant of an RFC 3339 date-time with its offset. The error is one of the date-time
// messages ("input contains invalid characters", "premature end of input", "trailing input",
// "input is out of range", ...).
Result<DateTime> parse_date_time(std::string_view text);

// `value` through strftime's `pattern`, in the offset the value carries: the wall-clock time where
// it was recorded, even after a change of the time zone or with a state file written elsewhere.
std::string format_in_own_offset(const DateTime& value, const char* pattern);

}  // namespace qvn
