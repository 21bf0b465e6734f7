/*
 * Converts between DateTime values and RFC 3339 text. Formatting splits the nanosecond count into
 * whole seconds and a fraction, shifts the seconds by an offset and breaks them into calendar
 * fields with utc_time_at. Parsing runs a Scanner over the fixed layout, range-checks the fields,
 * rebuilds seconds with days_from_civil and subtracts the offset. Both calendar helpers use
 * 400-year Gregorian eras, so no time zone tables are involved; only the local offset comes from
 * local_time_at.
 */
#include "model/text/date_time_text.hpp"

#include <ctime>

#include <cstdint>
#include <cstdlib>
#include <optional>

#include <fmt/core.h>

#include "platform/local_time.hpp"

namespace qvn {
namespace {

constexpr std::string_view kInvalid = "input contains invalid characters";
constexpr std::string_view kTooShort = "premature end of input";
constexpr std::string_view kTooLong = "trailing input";
constexpr std::string_view kOutOfRange = "input is out of range";

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
    // Counting years from March puts February last, so a leap day needs no special case. For
    // 1970-01-01, year becomes 1969, era 4, year_of_era 369, day_of_year 306 and day_of_era
    // 135080, and 4 × 146097 + 135080 − 719468 = 0.
    year -= month <= 2;
    // This is floor division for negative years, so each era is a whole 400-year block of 146097
    // days.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned year_of_era = static_cast<unsigned>(year - era * 400);
    const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + static_cast<std::int64_t>(day_of_era) - 719468;
}

LocalTime utc_time_at(std::int64_t unix_seconds) {
    // Splits into days and second of day with floor semantics: −1 gives day −1 and rest 86399,
    // which is 1969-12-31 23:59:59.
    std::int64_t days = unix_seconds / 86400;
    std::int64_t rest = unix_seconds % 86400;
    if (rest < 0) rest += 86400, --days;
    // Moves the epoch to 0000-03-01, the start of era 0, which undoes the final subtraction in
    // days_from_civil.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned day_of_era = static_cast<unsigned>(days - era * 146097);
    // The corrections remove the leap days counted so far in the era, so dividing by 365 gives the
    // year. The era's last day, 146096, still yields year 399.
    const unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // mp is the month counted from March (0 is March, 11 is February); 153 days per five months
    // follows the 31/30 pattern.
    const unsigned mp = (5 * day_of_year + 2) / 153;
    LocalTime time;
    time.day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
    time.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the following calendar
    // year.
    time.year = static_cast<int>(static_cast<std::int64_t>(year_of_era) + era * 400 + (time.month <= 2));
    time.hour = static_cast<int>(rest / 3600);
    time.minute = static_cast<int>(rest % 3600 / 60);
    time.second = static_cast<int>(rest % 60);
    return time;
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// month must be 1 to 12. parse_date_time checks the month before it calls this.
int days_in_month(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

// Steps through the text; the first problem becomes the error.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool at_end() const { return pos_ == text_.size(); }
    std::optional<char> peek() const { return at_end() ? std::nullopt : std::optional<char>(text_[pos_]); }
    void skip() { ++pos_; }

    // Exactly `count` digits.
    bool digits(int count, int& out) {
        out = 0;
        for (int i = 0; i < count; ++i) {
            if (at_end()) return stop(kTooShort);
            const char c = text_[pos_];
            if (c < '0' || c > '9') return stop(kInvalid);
            out = out * 10 + (c - '0');
            ++pos_;
        }
        return true;
    }
    bool literal(char expected) {
        if (at_end()) return stop(kTooShort);
        if (text_[pos_] != expected) return stop(kInvalid);
        ++pos_;
        return true;
    }
    bool one_of(std::string_view choices, char& out) {
        if (at_end()) return stop(kTooShort);
        if (choices.find(text_[pos_]) == std::string_view::npos) return stop(kInvalid);
        out = text_[pos_++];
        return true;
    }
    // This always returns false, so a failure can be chained or assigned as ok = scan.stop(...). A
    // later message never replaces the first one.
    bool stop(std::string_view message) {
        if (error_.empty()) error_ = message;
        return false;
    }
    std::string_view error() const { return error_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    // Views of the constant messages, which live for the whole program; empty means no error so
    // far.
    std::string_view error_;
};

// A fraction after the point: at least one digit; digits beyond the ninth are ignored.
bool scan_nanoseconds(Scanner& scan, int& nanos) {
    nanos = 0;
    int count = 0;
    // End of input right after the point counts as too short, while a non-digit there is invalid.
    if (scan.at_end()) return scan.stop(kTooShort);
    while (scan.peek() && *scan.peek() >= '0' && *scan.peek() <= '9') {
        // Only nine digits fit: "1234567891" gives 123456789, and the tenth digit is consumed but
        // ignored.
        if (count < 9) nanos = nanos * 10 + (*scan.peek() - '0');
        ++count;
        scan.skip();
    }
    if (count == 0) return scan.stop(kInvalid);
    // Scales a short fraction up to nanoseconds, so "5" becomes 500000000.
    for (int i = count; i < 9; ++i) nanos *= 10;
    return true;
}

}  // namespace

DateTime::DateTime(Instant at) : instant(at) {
    // Flooring keeps an instant before 1970 that has a fraction in the second it falls in.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(at).time_since_epoch().count();
    if (const std::optional<LocalTime> local = local_time_at(seconds)) {
        utc_offset = std::chrono::seconds(local->utc_offset_seconds);
    }
}

std::string format_date_time(DateTime value) {
    // The offset is the local zone's offset at that instant, not the current one. Without a local
    // time, the value is written as UTC with "Z".
    const std::int64_t seconds = std::chrono::floor<std::chrono::seconds>(value.instant).time_since_epoch().count();
    const std::optional<LocalTime> local = local_time_at(seconds);
    return format_date_time_at_offset(value, local ? local->utc_offset_seconds : 0, OffsetStyle::ZuluForUtc);
}

std::string format_date_time_at_offset(DateTime value, long utc_offset_seconds, OffsetStyle style) {
    const std::int64_t total = value.instant.time_since_epoch().count();
    std::int64_t seconds = total / kNanosPerSecond;
    // Truncating division leaves a negative remainder before 1970. Borrowing a second keeps nanos
    // in 0 to 999999999, so −1 ns becomes second −1 plus 999999999.
    std::int64_t nanos = total % kNanosPerSecond;
    if (nanos < 0) nanos += kNanosPerSecond, --seconds;

    // Adding the offset before the breakdown yields the wall-clock fields at that offset.
    const LocalTime local = utc_time_at(seconds + utc_offset_seconds);
    std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", local.year, local.month, local.day,
                                  local.hour, local.minute, local.second);
    if (nanos != 0) {
        // Picks the shortest exact width: 250000000 gives ".250", 250000 gives ".000250" and 1500
        // gives ".000001500".
        if (nanos % 1'000'000 == 0) {
            out += fmt::format(".{:03}", nanos / 1'000'000);
        } else if (nanos % 1'000 == 0) {
            out += fmt::format(".{:06}", nanos / 1'000);
        } else {
            out += fmt::format(".{:09}", nanos);
        }
    }
    const long offset = utc_offset_seconds;
    if (offset == 0 && style == OffsetStyle::ZuluForUtc) {
        out += 'Z';
    } else {
        // Any seconds below a whole minute are dropped. For example, −19800 gives 330 minutes,
        // written "-05:30".
        const long minutes = std::labs(offset) / 60;
        out += fmt::format("{}{:02}:{:02}", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    }
    return out;
}

Result<DateTime> parse_date_time(std::string_view text) {
    Scanner scan(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, nanos = 0;
    int offset_hours = 0, offset_minutes = 0;
    char separator = 0, sign = 0;
    // Short-circuiting stops at the first failing part, which leaves that part's message in the
    // scanner.
    bool ok = scan.digits(4, year) && scan.literal('-') && scan.digits(2, month) && scan.literal('-') &&
              scan.digits(2, day) && scan.one_of("Tt ", separator) && scan.digits(2, hour) && scan.literal(':') &&
              scan.digits(2, minute) && scan.literal(':') && scan.digits(2, second);
    // peek() returns an optional, so at the end of input it compares unequal to '.' and the
    // fraction is skipped.
    if (ok && scan.peek() == '.') {
        scan.skip();
        ok = scan_nanoseconds(scan, nanos);
    }
    // For "Z" or "z", sign keeps the letter, so the offset computed below stays zero.
    if (ok) ok = scan.one_of("Zz+-", sign);
    if (ok && (sign == '+' || sign == '-')) {
        ok = scan.digits(2, offset_hours) && scan.literal(':') && scan.digits(2, offset_minutes);
    }
    if (ok && !scan.at_end()) ok = scan.stop(kTooLong);
    if (!ok) return fail(std::string(scan.error()));

    // The month is tested before days_in_month is called, so its table is only indexed with 1 to
    // 12. A second of 60 is rejected.
    if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 || minute > 59 ||
        second > 59 || offset_hours > 23 || offset_minutes > 59) {
        return fail(std::string(kOutOfRange));
    }
    // The offset is local time minus UTC, so it is subtracted: "12:00:00+02:00" becomes 10:00:00
    // UTC. For 2024-03-01, days_from_civil gives 19783.
    const std::int64_t offset = (sign == '-' ? -1 : 1) * (offset_hours * 3600 + offset_minutes * 60);
    const std::int64_t seconds = days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
                                 hour * 3600 + minute * 60 + second - offset;
    std::int64_t total = 0;
    // A signed 64-bit nanosecond count spans about 292 years on either side of 1970. A four-digit
    // year outside roughly 1677 to 2262 therefore fails here as out of range.
    if (__builtin_mul_overflow(seconds, kNanosPerSecond, &total) || __builtin_add_overflow(total, nanos, &total)) {
        return fail(std::string(kOutOfRange));
    }
    // The parsed offset is kept alongside the instant, so format_in_own_offset can later show the
    // original wall time.
    return DateTime(DateTime::Instant(std::chrono::nanoseconds(total)), std::chrono::seconds(offset));
}

std::string format_in_own_offset(const DateTime& value, const char* pattern) {
    // Shifting by the value's own offset and then reading the result as UTC with gmtime_r gives
    // that wall clock without consulting the process time zone.
    const auto wall = std::chrono::floor<std::chrono::seconds>(value.instant) + value.utc_offset;
    const auto seconds = static_cast<std::time_t>(wall.time_since_epoch().count());
    std::tm shown{};
    if (gmtime_r(&seconds, &shown) == nullptr) return {};
    char text[128];
    // strftime returns 0 when the text does not fit in 128 bytes, which makes the result an empty
    // string.
    const std::size_t length = std::strftime(text, sizeof text, pattern, &shown);
    return std::string(text, length);
}

}  // namespace qvn
