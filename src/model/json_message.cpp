/*
 * Parses a JSON message through nlohmann's SAX interface into a json value, and describes values
 * for error texts in the wording of the record readers. MessageBuilder puts each event's value
 * into the innermost open container and stops at a depth limit. It refuses non-finite floats and
 * binary values. The top-level object's members are also kept as an ordered list, repeats
 * included, beside the merged root.
 */
#include "model/json_message.hpp"

#include <charconv>
#include <cmath>
#include <utility>

#include <fmt/format.h>

namespace qvn {
namespace {

using nlohmann::json;

// Builds the value from parser events. Containers are tracked on an explicit stack, so neither the
// parse nor the build recurses; members of the top-level object are collected in order.
class MessageBuilder {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    explicit MessageBuilder(std::size_t max_depth) : max_depth_(max_depth) {}

    bool null() { return place(json(nullptr)); }
    bool boolean(bool value) { return place(json(value)); }
    bool number_integer(number_integer_t value) { return place(json(value)); }
    bool number_unsigned(number_unsigned_t value) { return place(json(value)); }
    // Returning false from any callback stops sax_parse; a non-finite float ends the parse this
    // way.
    bool number_float(number_float_t value, const string_t&) {
        if (!std::isfinite(value)) return failed("number out of range");
        return place(json(value));
    }
    bool string(string_t& value) { return place(json(std::move(value))); }
    bool binary(binary_t&) { return failed("unexpected binary value"); }

    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    // The key is held until the next value is inserted; insert reads key_ when the parent is an
    // object.
    bool key(string_t& key) {
        key_ = std::move(key);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        return failed(error.what());
    }

    const std::string& error() const { return error_; }
    // Moves out both the root and the member list, so it is meant to be called once, after a
    // successful parse.
    JsonMessage take() { return JsonMessage{std::move(root_), std::move(members_)}; }

private:
    bool failed(std::string text) {
        // Keeps only the first error's text, so a later failing callback in the same parse does
        // not replace it.
        if (error_.empty()) error_ = std::move(text);
        return false;
    }

    // Puts a finished or newly opened value where it belongs and returns its address.
    json* insert(json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        json& parent = *open_.back();
        if (parent.is_array()) {
            // Earlier elements of the array are already closed, so a reallocation moves no
            // container that open_ points to.
            parent.push_back(std::move(value));
            return &parent.back();
        }
        if (open_.size() == 1) {
            // A member of the top-level object: kept in order, repeats included. The root object
            // itself is filled when it closes. No earlier member is open now, so growing the
            // vector invalidates no open container.
            members_.push_back(JsonMember{key_, std::move(value)});
            return &members_.back().value;
        }
        // Inside a nested object, operator[] creates or overwrites the slot, so a repeated key
        // keeps its last value there.
        json& slot = parent[key_];
        slot = std::move(value);
        return &slot;
    }

    bool place(json value) {
        insert(std::move(value));
        return true;
    }

    bool open(json container) {
        // open_.size() counts the containers already open: with max_depth 2, [[[]]] fails at the
        // third bracket.
        if (open_.size() >= max_depth_) return failed("recursion limit exceeded");
        // The container is inserted into its parent first; its address there is where later values
        // go.
        open_.push_back(insert(std::move(container)));
        return true;
    }

    bool close() {
        open_.pop_back();
        if (open_.empty() && root_.is_object()) {
            // The members are copied, not moved, because take also hands the list out. A repeated
            // key leaves its last value in root_.
            for (const auto& member : members_) root_[member.key] = member.value;
        }
        return true;
    }

    std::size_t max_depth_;
    json root_;
    std::vector<json*> open_;
    std::vector<JsonMember> members_;
    std::string key_;
    std::string error_;
};

// A float as the record readers print it: every significant digit of the shortest exact form,
// never an exponent, and always a decimal point ("2.0", "0.001", "1e21" as "1000000000000000000000.0").
std::string format_float(double value) {
    char buffer[64];
    // With no precision given, the scientific form holds the shortest digits that read back to the
    // same double, e.g. 123.45 as "1.2345e+02".
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc{}) return fmt::format("{}", value);
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));

    std::string out;
    if (text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    const auto e = text.find('e');
    std::string digits;
    // Collects the digits without the point: "1.2345e+02" gives digits 12345, and the exponent
    // parsed below is 2.
    for (char c : text.substr(0, e)) {
        if (c != '.') digits += c;
    }
    int exponent = 0;
    const auto exponent_text = text.substr(e + 1);
    // from_chars accepts no leading plus, so the plus is stepped over; a minus is parsed as usual.
    std::from_chars(exponent_text.data() + (exponent_text.front() == '+' ? 1 : 0),
                    exponent_text.data() + exponent_text.size(), exponent);

    // With exponent 2 the first three digits form the integer part, so 12345 becomes 123.45. With
    // 1e+21 the 22 integer digits are one digit and 21 zeros, followed by ".0".
    if (exponent >= 0) {
        const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= integer_digits) {
            out += digits;
            out.append(integer_digits - digits.size(), '0');
            out += ".0";
        } else {
            out += digits.substr(0, integer_digits);
            out += '.';
            out += digits.substr(integer_digits);
        }
    } else {
        // A negative exponent -n puts n - 1 zeros after "0.", so 1e-03 gives 0.001.
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

// A string in double quotes, with quotes, backslashes and control characters escaped.
std::string quote(std::string_view text) {
    // Works byte by byte without decoding UTF-8, except that a C2 lead byte followed by 0x80 to
    // 0x9F is treated as one C1 control.
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        switch (byte) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            case '\0': out += "\\0"; continue;
            default: break;
        }
        if (byte < 0x20 || byte == 0x7F) {
            out += fmt::format("\\u{{{:x}}}", byte);
        } else if (byte == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // The C1 control characters U+0080 to U+009F.
            out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(text[i + 1]));
            ++i;
        } else {
            out += static_cast<char>(byte);
        }
    }
    out += '"';
    return out;
}

}  // namespace

Result<JsonMessage> parse_json_message(std::string_view text, std::size_t max_depth) {
    MessageBuilder builder(max_depth);
    const bool ok = json::sax_parse(text.begin(), text.end(), &builder);
    // A parse that failed without any callback recording a message reports "invalid JSON".
    if (!ok) return fail(builder.error().empty() ? std::string("invalid JSON") : builder.error());
    return builder.take();
}

// Containers are named "sequence" and "map"; scalars use the same wording as the found helpers of
// the record readers.
std::string describe_json_value(const json& value) {
    switch (value.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return fmt::format("boolean `{}`", value.get<bool>());
        case json::value_t::number_integer:
            return fmt::format("integer `{}`", value.get<json::number_integer_t>());
        case json::value_t::number_unsigned:
            return fmt::format("integer `{}`", value.get<json::number_unsigned_t>());
        case json::value_t::number_float:
            return fmt::format("floating point `{}`", format_float(value.get<double>()));
        case json::value_t::string: return "string " + quote(value.get_ref<const std::string&>());
        case json::value_t::array: return "sequence";
        case json::value_t::object: return "map";
        case json::value_t::binary:
        case json::value_t::discarded: break;
    }
    // Binary and discarded values, which the builder never stores, fall through to "unknown".
    return "unknown";
}

std::string invalid_type_error(const json& found, std::string_view expected) {
    return fmt::format("invalid type: {}, expected {}", describe_json_value(found), expected);
}

}  // namespace qvn
