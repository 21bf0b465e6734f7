#pragma once
// A strict JSON reader that reads typed values straight from the text and reports the first error
// with its line and column.
//
// Positions: the line is counted from 1; the column is the number of bytes of the current line
// that the reader had consumed when it stopped, so it is the 1-based column of the last byte it
// took in. Errors found by looking at the next byte without taking it (an unexpected character,
// the end of the input) count that byte as taken, so they point at it; the end of an empty
// document is line 1 column 0. Errors of the record rules (a missing field, an invalid value, an
// unknown variant) point at where the innermost value being read ended: after a scalar's last
// byte, after a record's closing bracket, or, when a record stops early, after the white space
// that follows the key or value that stopped it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qvn {

// The messages of the JSON syntax.
namespace json_error {
inline constexpr std::string_view kEofList = "EOF while parsing a list";
inline constexpr std::string_view kEofObject = "EOF while parsing an object";
inline constexpr std::string_view kEofString = "EOF while parsing a string";
inline constexpr std::string_view kEofValue = "EOF while parsing a value";
inline constexpr std::string_view kExpectedColon = "expected `:`";
inline constexpr std::string_view kExpectedListCommaOrEnd = "expected `,` or `]`";
inline constexpr std::string_view kExpectedObjectCommaOrEnd = "expected `,` or `}`";
inline constexpr std::string_view kExpectedIdent = "expected ident";
inline constexpr std::string_view kExpectedValue = "expected value";
inline constexpr std::string_view kExpectedQuote = "expected `\"`";
inline constexpr std::string_view kInvalidEscape = "invalid escape";
inline constexpr std::string_view kInvalidNumber = "invalid number";
inline constexpr std::string_view kNumberOutOfRange = "number out of range";
inline constexpr std::string_view kInvalidCodePoint = "invalid unicode code point";
inline constexpr std::string_view kControlCharacter = "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr std::string_view kKeyMustBeString = "key must be a string";
inline constexpr std::string_view kLoneLeadingSurrogate = "lone leading surrogate in hex escape";
inline constexpr std::string_view kTrailingComma = "trailing comma";
inline constexpr std::string_view kTrailingCharacters = "trailing characters";
inline constexpr std::string_view kUnexpectedEndOfHexEscape = "unexpected end of hex escape";
inline constexpr std::string_view kRecursionLimit = "recursion limit exceeded";
}  // namespace json_error

// Arrays and objects may nest this deep; one level deeper fails with "recursion limit exceeded".
inline constexpr int kJsonMaxNesting = 128;

class JsonReader {
public:
    explicit JsonReader(std::string_view document) : text_(document) {}

    // Each read returns false once an error is recorded; only the first error is kept.

    // An unsigned integer no greater than `max`; `expected` names the width ("u8", "u64", ...).
    bool read_unsigned(std::uint64_t& out, std::uint64_t max, std::string_view expected);
    // Any number, converted to the nearest 32-bit float.
    bool read_f32(float& out);
    bool read_bool(bool& out);
    // A string; `expected` names what a string means here ("a string", "path string").
    bool read_string(std::string& out, std::string_view expected);
    // A string turned into a value by `convert`, which returns an error message or nothing.
    template <class Convert>
    bool read_string_as(std::string_view expected, Convert&& convert) {
        std::string text;
        if (!read_string(text, expected)) return false;
        if (std::optional<std::string> message = convert(text)) {
            fail(std::move(*message));
            fix_position();
            return false;
        }
        return true;
    }
    // The start of an optional value: takes `null` and sets `was_null`, or takes nothing.
    bool read_null(bool& was_null);
    // An enumeration, as a variant name in a string or as {"Name":null}.
    bool read_variant(std::span<const std::string_view> names, std::size_t& index);
    // Any value, checked for syntax and dropped.
    bool skip_value();

    // Walks the keys of an object.
    class MapAccess {
    public:
        explicit MapAccess(JsonReader& reader) : reader_(reader) {}
        // Reads the next key; sets `done` instead at the closing brace.
        bool next_key(std::string& key, bool& done);
        // Takes the colon before a key's value.
        bool colon();

    private:
        JsonReader& reader_;
        bool first_ = true;
    };

    // Walks the elements of an array.
    class SeqAccess {
    public:
        explicit SeqAccess(JsonReader& reader) : reader_(reader) {}
        // Moves to the next element; `has_element` is false at the closing bracket.
        bool next_element(bool& has_element);

    private:
        JsonReader& reader_;
        bool first_ = true;
    };

    // A record in object or array form; `name` appears in "expected struct {}".
    template <class ObjectVisitor, class ArrayVisitor>
    bool read_struct(std::string_view name, ObjectVisitor&& object, ArrayVisitor&& array);
    // An array whose elements `element` reads one by one (expected part "a sequence").
    template <class ElementReader>
    bool read_sequence(ElementReader&& element);

    // After the document's value: only white space may follow.
    bool finish();

    // Records an error of the record rules; its position is fixed where the enclosing value ends.
    bool fail(std::string message);

    bool failed() const { return error_.has_value(); }
    // The error's message followed by " at line {} column {}".
    std::string error_text() const;

private:
    struct Position {
        std::size_t line = 1;
        std::size_t column = 0;
    };
    struct Error {
        std::string message;
        std::optional<Position> position;
    };
    enum class Number { Unsigned, Negative, Float };
    struct NumberValue {
        Number kind = Number::Unsigned;
        std::uint64_t unsigned_value = 0;
        std::int64_t negative_value = 0;
        double float_value = 0.0;
    };

    std::optional<unsigned char> peek() const {
        if (index_ < text_.size()) return static_cast<unsigned char>(text_[index_]);
        return std::nullopt;
    }
    void eat() { ++index_; }
    std::optional<unsigned char> parse_whitespace();

    Position position_of(std::size_t index) const;
    bool fail_here(std::string_view message);     // at the bytes taken so far
    bool fail_at_peek(std::string_view message);  // counting the next byte as taken
    void fix_position();

    bool enter_nesting();
    void leave_nesting() { ++remaining_depth_; }
    // Moves to the next entry of an array or object: past a comma unless it is the first, and
    // stops at the entry's first byte, or at `close` (setting `at_close`).
    bool next_entry(bool& first, unsigned char close, std::string_view eof_message, std::string_view comma_or_end,
                    bool& at_close);
    bool end_sequence();
    bool end_map();
    // Runs the closing check after a visitor; the visitor's error, if any, stays the one reported.
    bool close_compound(bool visited, bool is_array);

    bool parse_ident(std::string_view rest);
    bool parse_number(bool positive, std::size_t start, NumberValue& out);
    bool parse_number_after_digits(bool positive, std::size_t start, bool overflowed, std::uint64_t significand,
                                   bool zero_significand, NumberValue& out);
    bool parse_exponent(bool positive, std::size_t start, bool zero_significand, NumberValue& out);
    bool float_from_text(bool positive, std::size_t start, NumberValue& out);
    bool skip_number();
    // The string after its opening quote; `out` is null when the string is only checked.
    bool parse_string(std::string* out);
    bool parse_escape(std::string* out);
    bool decode_hex_escape(std::uint16_t& out);
    bool parse_unicode_escape(std::string& out);
    bool read_number(NumberValue& out, std::string_view expected);
    bool peek_invalid_type(std::string_view expected);

    std::string_view text_;
    std::size_t index_ = 0;
    int remaining_depth_ = kJsonMaxNesting + 1;
    std::optional<Error> error_;
};

template <class ObjectVisitor, class ArrayVisitor>
bool JsonReader::read_struct(std::string_view name, ObjectVisitor&& object, ArrayVisitor&& array) {
    const std::optional<unsigned char> next = parse_whitespace();
    if (!next) return fail_at_peek(json_error::kEofValue);
    bool ok = false;
    if (*next == '[' || *next == '{') {
        const bool is_array = *next == '[';
        if (!enter_nesting()) return false;
        eat();
        if (is_array) {
            SeqAccess seq(*this);
            ok = array(seq);
        } else {
            MapAccess map(*this);
            ok = object(map);
        }
        leave_nesting();
        ok = close_compound(ok, is_array);
    } else {
        ok = peek_invalid_type(std::string("struct ").append(name));
    }
    if (!ok) fix_position();
    return ok;
}

template <class ElementReader>
bool JsonReader::read_sequence(ElementReader&& element) {
    const std::optional<unsigned char> next = parse_whitespace();
    if (!next) return fail_at_peek(json_error::kEofValue);
    bool ok = false;
    if (*next == '[') {
        if (!enter_nesting()) return false;
        eat();
        SeqAccess seq(*this);
        ok = true;
        for (;;) {
            bool has_element = false;
            if (!seq.next_element(has_element)) {
                ok = false;
                break;
            }
            if (!has_element) break;
            if (!element()) {
                ok = false;
                break;
            }
        }
        leave_nesting();
        ok = close_compound(ok, true);
    } else {
        ok = peek_invalid_type("a sequence");
    }
    if (!ok) fix_position();
    return ok;
}

}  // namespace qvn
