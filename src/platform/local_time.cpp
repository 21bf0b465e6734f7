#include "platform/local_time.hpp"

#include <time.h>

namespace qvn {

std::optional<LocalTime> local_time_at(std::int64_t unix_seconds) {
    const time_t seconds = static_cast<time_t>(unix_seconds);
    tm broken{};
    if (::localtime_r(&seconds, &broken) == nullptr) return std::nullopt;
    LocalTime local;
    local.year = broken.tm_year + 1900;
    local.month = broken.tm_mon + 1;
    local.day = broken.tm_mday;
    local.hour = broken.tm_hour;
    local.minute = broken.tm_min;
    local.second = broken.tm_sec;
    local.utc_offset_seconds = broken.tm_gmtoff;
    return local;
}

}  // namespace qvn
