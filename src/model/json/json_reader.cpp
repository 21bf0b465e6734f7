/*
 * Reads one JSON text value by value, pulled by the record readers: scalars through read_bool,
 * read_string, read_unsigned and read_number, objects and arrays through MapAccess and SeqAccess,
 * unwanted members through skip_value, enumerations through read_variant, and finish to check that
 * nothing follows. Only the first failure is stored, with its message and a line and column worked
 * out from the text; messages raised without a place get the current one through fix_position.
 * Nesting is counted down by enter_nesting, and skip_value keeps its own bracket stack, so no
 * input makes it recurse. A number comes out as an unsigned integer, a negative integer or a
 * finite double.
 */
#include "model/json/json_reader.hpp"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>

#include <fmt/core.h>

#include "model/json/float_text.hpp"
#include "model/json/json_texts.hpp"
#include "model/text/utf8.hpp"

namespace qvn {
namespace {

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Returns -1 for a non-hex byte so decode_hex_escape can still consume all four bytes before it
// fails.
int hex_value(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Roughly the power of ten of a number's text: positive for 1 and above, zero or below for less.
long long decimal_magnitude(std::string_view number) {
    // Example: "5e400" gives 1 + 400 = 401, so it is out of range, while "2e-400" gives 1 - 400 =
    // -399, which float_from_text rounds to zero.
    const std::size_t exponent_at = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, exponent_at);
    long long exponent = 0;
    if (exponent_at != std::string_view::npos) {
        std::string_view text = number.substr(exponent_at + 1);
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        std::from_chars(text.data(), text.data() + text.size(), exponent);
    }
    long long magnitude = 0;
    bool after_point = false;
    long long integer_digits = 0;
    for (char c : mantissa) {
        if (c == '.') {
            after_point = true;
        } else if (c >= '0' && c <= '9') {
            if (!after_point) ++integer_digits;
            if (c != '0') {
                // The first non-zero digit ends the scan: before the point, the magnitude is the
                // count of integer digits; after it, it is minus the number of zeros passed, so
                // "0.001" gives -2.
                magnitude = after_point ? magnitude : integer_digits;
                break;
            }
            if (after_point) --magnitude;
        }
    }
    // Leading zeros of the integer part do not count: JSON allows none besides a single "0".
    return magnitude + exponent;
}

}  // namespace

// ---- positions and errors ----

JsonReader::Position JsonReader::position_of(std::size_t index) const {
    // Scans the whole prefix on each call; it is called only while placing or printing an error.
    Position position;
    std::size_t start_of_line = 0;
    for (std::size_t i = 0; i < index; ++i) {
        if (text_[i] == '\n') {
            ++position.line;
            start_of_line = i + 1;
        }
    }
    // The column is the count of bytes before index on its line; because fail_at_peek passes index
    // + 1, a failure at the x of "ab x" (offset 3) reports column 4.
    position.column = index - start_of_line;
    return position;
}

bool JsonReader::fail_here(std::string_view message) {
    // Only the first failure is kept; later calls made while the readers unwind leave it as it is,
    // and fail_at_peek and fail behave the same way.
    if (!error_) error_ = Error{std::string(message), position_of(index_)};
    return false;
}

bool JsonReader::fail_at_peek(std::string_view message) {
    // Points one past the unread byte, clamped so that an error at the end of input stays within
    // the text.
    if (!error_) error_ = Error{std::string(message), position_of(std::min(index_ + 1, text_.size()))};
    return false;
}

bool JsonReader::fail(std::string message) {
    // Carries no place; fix_position or error_text supplies the current index later.
    if (!error_) error_ = Error{std::move(message), std::nullopt};
    return false;
}

void JsonReader::fix_position() {
    if (error_ && !error_->position) error_->position = position_of(index_);
}

std::string JsonReader::error_text() const {
    if (!error_) return {};
    const Position position = error_->position.value_or(position_of(index_));
    return fmt::format("{} at line {} column {}", error_->message, position.line, position.column);
}

// ---- structure ----

std::optional<unsigned char> JsonReader::parse_whitespace() {
    while (index_ < text_.size()) {
        const char c = text_[index_];
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return static_cast<unsigned char>(c);
        ++index_;
    }
    return std::nullopt;
}

bool JsonReader::enter_nesting() {
    // The depth budget is spent on entry, and reaching zero fails before the bracket is consumed.
    if (--remaining_depth_ == 0) return fail_at_peek(json_error::kRecursionLimit);
    return true;
}

bool JsonReader::end_sequence() {
    const std::optional<unsigned char> next = parse_whitespace();
    // Only ']' closes here: a comma followed by ']' is a trailing comma, and a comma followed by
    // anything else is trailing characters.
    if (!next) return fail_at_peek(json_error::kEofList);
    if (*next == ']') {
        eat();
        return true;
    }
    if (*next == ',') {
        eat();
        const std::optional<unsigned char> after = parse_whitespace();
        return fail_at_peek(after == ']' ? json_error::kTrailingComma : json_error::kTrailingCharacters);
    }
    return fail_at_peek(json_error::kExpectedListCommaOrEnd);
}

bool JsonReader::end_map() {
    const std::optional<unsigned char> next = parse_whitespace();
    if (!next) return fail_at_peek(json_error::kEofObject);
    if (*next == '}') {
        eat();
        return true;
    }
    // A comma before the close is reported as a trailing comma without looking further.
    if (*next == ',') return fail_at_peek(json_error::kTrailingComma);
    return fail_at_peek(json_error::kExpectedObjectCommaOrEnd);
}

bool JsonReader::close_compound(bool visited, bool is_array) {
    // The closing check runs even after a failed visit: it moves the reader on, and with it the
    // position given to an error of the record rules.
    const bool closed = is_array ? end_sequence() : end_map();
    return visited && closed;
}

bool JsonReader::next_entry(bool& first, unsigned char close, std::string_view eof_message,
                            std::string_view comma_or_end, bool& at_close) {
    // A first entry needs no comma, every later one needs one, and a close right after a comma is
    // a trailing comma; at_close reports the end without consuming the bracket.
    at_close = false;
    std::optional<unsigned char> next = parse_whitespace();
    if (!next) return fail_at_peek(eof_message);
    if (*next == close) {
        at_close = true;
        return true;
    }
    if (*next == ',' && !first) {
        eat();
        next = parse_whitespace();
    } else if (first) {
        first = false;
    } else {
        return fail_at_peek(comma_or_end);
    }
    if (!next) return fail_at_peek(json_error::kEofValue);
    if (*next == close) return fail_at_peek(json_error::kTrailingComma);
    return true;
}

bool JsonReader::MapAccess::next_key(std::string& key, bool& done) {
    if (!reader_.next_entry(first_, '}', json_error::kEofObject, json_error::kExpectedObjectCommaOrEnd, done)) {
        return false;
    }
    if (done) return true;
    // Only the opening quote is checked here; parse_string reads on to the closing quote and
    // decodes escapes into key.
    if (reader_.peek() != '"') return reader_.fail_at_peek(json_error::kKeyMustBeString);
    reader_.eat();
    key.clear();
    return reader_.parse_string(&key);
}

bool JsonReader::MapAccess::colon() {
    const std::optional<unsigned char> next = reader_.parse_whitespace();
    if (!next) return reader_.fail_at_peek(json_error::kEofObject);
    if (*next != ':') return reader_.fail_at_peek(json_error::kExpectedColon);
    reader_.eat();
    return true;
}

bool JsonReader::SeqAccess::next_element(bool& has_element) {
    bool at_close = false;
    const bool ok =
        reader_.next_entry(first_, ']', json_error::kEofList, json_error::kExpectedListCommaOrEnd, at_close);
    has_element = ok && !at_close;
    return ok;
}

bool JsonReader::finish() {
    // Any byte other than white space after the value fails, so a text holds exactly one value.
    if (parse_whitespace()) return fail_at_peek(json_error::kTrailingCharacters);
    return true;
}

// ---- scalars ----

bool JsonReader::parse_ident(std::string_view rest) {
    for (char expected : rest) {
        if (index_ == text_.size()) return fail_here(json_error::kEofValue);
        // Each byte is consumed before the comparison, so a mismatch is placed just after the
        // wrong byte.
        const char got = text_[index_++];
        if (got != expected) return fail_here(json_error::kExpectedIdent);
    }
    return true;
}

bool JsonReader::read_bool(bool& out) {
    const std::optional<unsigned char> next = parse_whitespace();
    if (!next) return fail_at_peek(json_error::kEofValue);
    bool ok = false;
    if (*next == 't' || *next == 'f') {
        eat();
        // The first letter has been eaten, so only the rest of "true" or "false" is matched.
        ok = parse_ident(*next == 't' ? "rue" : "alse");
        out = *next == 't';
    } else {
        ok = peek_invalid_type("a boolean");
    }
    if (!ok) fix_position();
    return ok;
}

bool JsonReader::read_null(bool& was_null) {
    was_null = false;
    // Anything else, the end of input included, is left unread and reported as not null, for the
    // caller to read as a value.
    if (parse_whitespace() != 'n') return true;
    eat();
    if (!parse_ident("ull")) return false;
    was_null = true;
    return true;
}

bool JsonReader::read_string(std::string& out, std::string_view expected) {
    const std::optional<unsigned char> next = parse_whitespace();
    if (!next) return fail_at_peek(json_error::kEofValue);
    bool ok = false;
    if (*next == '"') {
        eat();
        out.clear();
        ok = parse_string(&out);
    } else {
        ok = peek_invalid_type(expected);
    }
    if (!ok) fix_position();
    return ok;
}

bool JsonReader::read_unsigned(std::uint64_t& out, std::uint64_t max, std::string_view expected) {
    NumberValue number;
    if (!read_number(number, expected)) return false;
    bool ok = true;
    switch (number.kind) {
        case Number::Unsigned:
            // max bounds the target type: with 255, a value of 300 fails as an invalid value
            // instead of being truncated.
            if (number.unsigned_value > max) {
                ok = fail(invalid_value_message(integer_found(number.unsigned_value), expected));
            } else {
                out = number.unsigned_value;
            }
            break;
        case Number::Negative:
            ok = fail(invalid_value_message(integer_found(number.negative_value), expected));
            break;
        case Number::Float:
            // A fraction or an exponent makes the value a float, which counts as a wrong type for
            // an integer target rather than a wrong value.
            ok = fail(invalid_type_message(float_found(number.float_value), expected));
            break;
    }
    if (!ok) fix_position();
    return ok;
}

bool JsonReader::read_f32(float& out) {
    NumberValue number;
    if (!read_number(number, "f32")) return false;
    switch (number.kind) {
        case Number::Unsigned: out = static_cast<float>(number.unsigned_value); break;
        case Number::Negative: out = static_cast<float>(number.negative_value); break;
        case Number::Float: {
            // Beyond this the nearest float is infinity; converting such a double is undefined.
            constexpr double kFloatOverflow = 0x1.ffffffp127;
            const double value = number.float_value;
            if (std::fabs(value) >= kFloatOverflow) {
                // Values past the float range become an infinity of the same sign instead of
                // failing.
                out = std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(value < 0 ? -1 : 1));
            } else {
                out = static_cast<float>(value);
            }
            break;
        }
    }
    return true;
}

bool JsonReader::read_number(NumberValue& out, std::string_view expected) {
    const std::optional<unsigned char> next = parse_whitespace();
    if (!next) return fail_at_peek(json_error::kEofValue);
    bool ok = false;
    // The start is taken before the sign, so a float parsed from the text keeps its minus.
    const std::size_t start = index_;
    if (*next == '-') {
        eat();
        ok = parse_number(false, start, out);
    } else if (is_digit(*next)) {
        ok = parse_number(true, start, out);
    } else {
        ok = peek_invalid_type(expected);
    }
    if (!ok) fix_position();
    return ok;
}

bool JsonReader::parse_number(bool positive, std::size_t start, NumberValue& out) {
    if (index_ == text_.size()) return fail_here(json_error::kEofValue);
    const unsigned char first = static_cast<unsigned char>(text_[index_++]);
    if (first == '0') {
        // "01" fails, because a leading zero may not be followed by more digits.
        if (peek() && is_digit(*peek())) return fail_at_peek(json_error::kInvalidNumber);
        return parse_number_after_digits(positive, start, false, 0, true, out);
    }
    if (!is_digit(first)) return fail_here(json_error::kInvalidNumber);

    std::uint64_t significand = first - '0';
    bool overflowed = false;
    while (peek() && is_digit(*peek())) {
        const std::uint64_t digit = *peek() - '0';
        // The test needs no wider type: significand > (max - digit) / 10 holds exactly when
        // significand * 10 + digit would pass 2^64 - 1, so "18446744073709551615" still fits and
        // "18446744073709551616" overflows.
        if (!overflowed && significand > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) overflowed = true;
        // Once the value has overflowed, its digits are still consumed so that the whole text
        // reaches float_from_text.
        if (!overflowed) significand = significand * 10 + digit;
        eat();
    }
    return parse_number_after_digits(positive, start, overflowed, significand, false, out);
}

bool JsonReader::parse_number_after_digits(bool positive, std::size_t start, bool overflowed, std::uint64_t significand,
                                           bool zero_significand, NumberValue& out) {
    const std::optional<unsigned char> next = peek();
    if (next == '.') {
        eat();
        bool any_digit = false;
        while (peek() && is_digit(*peek())) {
            zero_significand = zero_significand && *peek() == '0';
            any_digit = true;
            eat();
        }
        if (!any_digit) return fail_at_peek(peek() ? json_error::kInvalidNumber : json_error::kEofValue);
        if (peek() == 'e' || peek() == 'E') return parse_exponent(positive, start, zero_significand, out);
        return float_from_text(positive, start, out);
    }
    if (next == 'e' || next == 'E') return parse_exponent(positive, start, zero_significand, out);
    // An integer too long for a u64 is read as a double from its text rather than failing.
    if (overflowed) return float_from_text(positive, start, out);

    if (positive) {
        out.kind = Number::Unsigned;
        out.unsigned_value = significand;
    } else if (significand == 0 || significand > std::uint64_t{1} << 63) {
        // -0 and integers below the 64-bit range become floating point.
        out.kind = Number::Float;
        // Negating a zero double gives -0.0, so "-0" keeps its sign.
        out.float_value = -static_cast<double>(significand);
    } else {
        out.kind = Number::Negative;
        // The unsigned subtraction wraps, so a significand of 2^63 becomes the int64 minimum,
        // -9223372036854775808.
        out.negative_value = static_cast<std::int64_t>(0 - significand);
    }
    return true;
}

bool JsonReader::parse_exponent(bool positive, std::size_t start, bool zero_significand, NumberValue& out) {
    eat();  // e or E
    bool positive_exponent = true;
    if (peek() == '+' || peek() == '-') {
        positive_exponent = *peek() == '+';
        eat();
    }
    if (index_ == text_.size()) return fail_here(json_error::kEofValue);
    const unsigned char first = static_cast<unsigned char>(text_[index_++]);
    if (!is_digit(first)) return fail_here(json_error::kInvalidNumber);
    std::int64_t exponent = first - '0';
    while (peek() && is_digit(*peek())) {
        eat();
        exponent = exponent * 10 + (text_[index_ - 1] - '0');
        // An exponent beyond the int32 range ends the parse early: with a non-zero significand and
        // a positive exponent it is out of range, and otherwise the value is a signed zero, so
        // "1e-9999999999" gives 0.0.
        if (exponent > std::numeric_limits<std::int32_t>::max()) {
            if (!zero_significand && positive_exponent) return fail_here(json_error::kNumberOutOfRange);
            while (peek() && is_digit(*peek())) eat();
            out.kind = Number::Float;
            out.float_value = positive ? 0.0 : -0.0;
            return true;
        }
    }
    // Shorter exponents leave the rounding to from_chars over the number's whole text.
    return float_from_text(positive, start, out);
}

bool JsonReader::float_from_text(bool positive, std::size_t start, NumberValue& out) {
    (void)positive;  // the sign is part of the text
    const std::string_view digits = text_.substr(start, index_ - start);
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // from_chars reports overflow and underflow alike as out of range; decimal_magnitude tells
        // them apart, so only a value that is too large fails.
        if (decimal_magnitude(digits) > 0) return fail_here(json_error::kNumberOutOfRange);
        value = digits.front() == '-' ? -0.0 : 0.0;  // too small: rounds to zero
    }
    if (std::isinf(value)) return fail_here(json_error::kNumberOutOfRange);
    out.kind = Number::Float;
    out.float_value = value;
    return true;
}

// ---- strings ----

bool JsonReader::parse_string(std::string* out) {
    // start marks the beginning of the current run of plain bytes, which is copied in one append.
    std::size_t start = index_;
    for (;;) {
        while (index_ < text_.size()) {
            const unsigned char c = static_cast<unsigned char>(text_[index_]);
            // Bytes below 0x20 stop the run so they can be rejected; bytes of 0x80 and above pass
            // through and are checked as UTF-8 at the closing quote.
            if (c < 0x20 || c == '"' || c == '\\') break;
            ++index_;
        }
        if (index_ == text_.size()) return fail_here(json_error::kEofString);
        const char c = text_[index_];
        // A null out means the string is skipped: its syntax is checked, but nothing is kept.
        if (out) out->append(text_, start, index_ - start);
        ++index_;
        if (c == '"') {
            // Only a kept string is checked for well-formed UTF-8, once, after all its escapes are
            // decoded.
            if (out && !utf8::is_valid(*out)) return fail_here(json_error::kInvalidCodePoint);
            return true;
        }
        if (c != '\\') return fail_here(json_error::kControlCharacter);
        if (!parse_escape(out)) return false;
        start = index_;
    }
}

bool JsonReader::parse_escape(std::string* out) {
    if (index_ == text_.size()) return fail_here(json_error::kEofString);
    const char c = text_[index_++];
    char plain = 0;
    switch (c) {
        case '"': plain = '"'; break;
        case '\\': plain = '\\'; break;
        case '/': plain = '/'; break;
        case 'b': plain = '\b'; break;
        case 'f': plain = '\f'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        case 'u':
            if (out) return parse_unicode_escape(*out);
            {
                // A skipped string is only checked for its syntax; surrogates are not paired up.
                std::uint16_t ignored = 0;
                return decode_hex_escape(ignored);
            }
        default: return fail_here(json_error::kInvalidEscape);
    }
    if (out) out->push_back(plain);
    return true;
}

bool JsonReader::decode_hex_escape(std::uint16_t& out) {
    // With fewer than four bytes left, the reader moves to the end and reports an unterminated
    // string.
    if (text_.size() - index_ < 4) {
        index_ = text_.size();
        return fail_here(json_error::kEofString);
    }
    unsigned value = 0;
    bool valid = true;
    for (int i = 0; i < 4; ++i) {
        const int digit = hex_value(static_cast<unsigned char>(text_[index_ + static_cast<std::size_t>(i)]));
        valid = valid && digit >= 0;
        value = value * 16 + static_cast<unsigned>(digit < 0 ? 0 : digit);
    }
    // All four bytes are consumed before the validity check, so a bad digit is reported after the
    // escape.
    index_ += 4;
    if (!valid) return fail_here(json_error::kInvalidEscape);
    out = static_cast<std::uint16_t>(value);
    return true;
}

bool JsonReader::parse_unicode_escape(std::string& out) {
    std::uint16_t first = 0;
    if (!decode_hex_escape(first)) return false;
    // A trailing surrogate with no leading one before it fails.
    if (first >= 0xDC00 && first <= 0xDFFF) return fail_here(json_error::kLoneLeadingSurrogate);
    if (first < 0xD800 || first > 0xDBFF) {
        utf8::append(out, first);
        return true;
    }
    // A leading surrogate must be followed by an escaped trailing one.
    for (char expected : {'\\', 'u'}) {
        if (index_ == text_.size()) return fail_here(json_error::kEofString);
        const char got = text_[index_++];
        if (got != expected) return fail_here(json_error::kUnexpectedEndOfHexEscape);
    }
    std::uint16_t second = 0;
    if (!decode_hex_escape(second)) return false;
    if (second < 0xDC00 || second > 0xDFFF) return fail_here(json_error::kLoneLeadingSurrogate);
    utf8::append(out, 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) + (second - 0xDC00));
    return true;
}

// ---- values read only to describe or skip them ----

bool JsonReader::peek_invalid_type(std::string_view expected) {
    // The offending scalar is read in full so that the message can quote it, as in "invalid type:
    // integer `5`, expected a boolean", and the error is placed just after it.
    const unsigned char next = peek().value_or('\0');
    std::string found;
    if (next == 'n' || next == 't' || next == 'f') {
        eat();
        if (!parse_ident(next == 'n' ? "ull" : next == 't' ? "rue" : "alse")) return false;
        found = next == 'n' ? "null" : next == 't' ? "boolean `true`" : "boolean `false`";
    } else if (next == '-' || is_digit(next)) {
        const std::size_t start = index_;
        if (next == '-') eat();
        NumberValue number;
        if (!parse_number(next != '-', start, number)) return false;
        switch (number.kind) {
            case Number::Unsigned: found = integer_found(number.unsigned_value); break;
            case Number::Negative: found = integer_found(number.negative_value); break;
            case Number::Float: found = float_found(number.float_value); break;
        }
    } else if (next == '"') {
        eat();
        std::string text;
        if (!parse_string(&text)) return false;
        found = string_found(text);
    } else if (next == '[') {
        // Containers are named but not consumed, so the error sits at their opening bracket.
        found = "sequence";
    } else if (next == '{') {
        found = "map";
    } else {
        return fail_at_peek(json_error::kExpectedValue);
    }
    fail(invalid_type_message(found, expected));
    fix_position();
    return false;
}

// Checks the same number grammar as parse_number without building a value, so no range check
// applies while skipping.
bool JsonReader::skip_number() {
    if (index_ == text_.size()) return fail_here(json_error::kInvalidNumber);
    const unsigned char first = static_cast<unsigned char>(text_[index_++]);
    if (first == '0') {
        if (peek() && is_digit(*peek())) return fail_at_peek(json_error::kInvalidNumber);
    } else if (is_digit(first)) {
        while (peek() && is_digit(*peek())) eat();
    } else {
        return fail_here(json_error::kInvalidNumber);
    }
    if (peek() == '.') {
        eat();
        bool any_digit = false;
        while (peek() && is_digit(*peek())) eat(), any_digit = true;
        if (!any_digit) return fail_at_peek(json_error::kInvalidNumber);
    }
    if (peek() == 'e' || peek() == 'E') {
        eat();
        if (peek() == '+' || peek() == '-') eat();
        if (index_ == text_.size()) return fail_here(json_error::kInvalidNumber);
        if (!is_digit(static_cast<unsigned char>(text_[index_++]))) return fail_here(json_error::kInvalidNumber);
        while (peek() && is_digit(*peek())) eat();
    }
    return true;
}

bool JsonReader::skip_value() {
    // Iterative, with an explicit stack of open brackets, so no input can exhaust the call stack.
    std::string open;
    for (;;) {
        const std::optional<unsigned char> next = parse_whitespace();
        if (!next) return fail_at_peek(json_error::kEofValue);
        bool opened = false;
        switch (*next) {
            case 'n': eat(); if (!parse_ident("ull")) return false; break;
            case 't': eat(); if (!parse_ident("rue")) return false; break;
            case 'f': eat(); if (!parse_ident("alse")) return false; break;
            case '-': eat(); if (!skip_number()) return false; break;
            case '"': eat(); if (!parse_string(nullptr)) return false; break;
            case '[':
            case '{':
                if (!enter_nesting()) return false;
                open.push_back(static_cast<char>(*next));
                eat();
                opened = true;
                break;
            default:
                if (is_digit(*next)) {
                    if (!skip_number()) return false;
                    break;
                }
                return fail_at_peek(json_error::kExpectedValue);
        }

        // After a value or an opening bracket: close what ends here, then find where the next
        // value starts.
        bool accept_comma = !opened;
        // After a value, a comma or the matching close may follow; right after an opening bracket
        // only the close may, which makes [] and {} empty containers.
        for (;;) {
            if (open.empty()) return true;
            const char frame = open.back();
            const std::optional<unsigned char> after = parse_whitespace();
            if (!after) return fail_at_peek(frame == '[' ? json_error::kEofList : json_error::kEofObject);
            if (*after == ',' && accept_comma) {
                eat();
                break;
            }
            if ((*after == ']' && frame == '[') || (*after == '}' && frame == '{')) {
                eat();
                open.pop_back();
                // Paired with the enter_nesting call made when the bracket opened, so the depth
                // budget counts only the brackets still open.
                leave_nesting();
                accept_comma = true;
                continue;
            }
            if (accept_comma) {
                return fail_at_peek(frame == '[' ? json_error::kExpectedListCommaOrEnd
                                                 : json_error::kExpectedObjectCommaOrEnd);
            }
            // Right after an opening bracket, anything else is the first entry, which the outer
            // loop reads.
            break;
        }
        // Inside an object, each entry is a key string and a colon before its value.
        if (open.back() == '{') {
            const std::optional<unsigned char> key = parse_whitespace();
            if (!key) return fail_at_peek(json_error::kEofObject);
            if (*key != '"') return fail_at_peek(json_error::kKeyMustBeString);
            eat();
            if (!parse_string(nullptr)) return false;
            const std::optional<unsigned char> colon = parse_whitespace();
            if (!colon) return fail_at_peek(json_error::kEofObject);
            if (*colon != ':') return fail_at_peek(json_error::kExpectedColon);
            eat();
        }
    }
}

// ---- enumerations ----

bool JsonReader::read_variant(std::span<const std::string_view> names, std::size_t& index) {
    // The comparison is exact, so "paused" does not match "Paused" and fails as an unknown
    // variant.
    const auto read_name = [&] {
        return read_string_as("variant identifier", [&](const std::string& text) -> std::optional<std::string> {
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (names[i] == text) {
                    index = i;
                    return std::nullopt;
                }
            }
            return unknown_variant_message(text, names);
        });
    };

    const std::optional<unsigned char> next = parse_whitespace();
    if (!next) return fail_at_peek(json_error::kEofValue);
    // A plain string names the variant; the object wrapping is the only other form accepted.
    if (*next == '"') return read_name();
    if (*next != '{') return fail_at_peek(json_error::kExpectedValue);

    // {"Variant":null}
    if (!enter_nesting()) return false;
    eat();
    if (!read_name()) return false;
    // MapAccess is used only for its colon check after the key.
    MapAccess value(*this);
    if (!value.colon()) return false;
    const std::optional<unsigned char> unit = parse_whitespace();
    if (!unit) return fail_at_peek(json_error::kEofValue);
    if (*unit == 'n') {
        eat();
        if (!parse_ident("ull")) return false;
    } else {
        // Any value other than null is described as a wrong type where "unit" was expected.
        peek_invalid_type("unit");
        fix_position();
        return false;
    }
    leave_nesting();
    const std::optional<unsigned char> close = parse_whitespace();
    if (close == '}') {
        eat();
        return true;
    }
    // Only one member may appear, so anything but '}' after the null fails.
    return fail_here(close ? json_error::kExpectedValue : json_error::kEofObject);
}

}  // namespace qvn
