/*
 * Parses one JSON message with nlohmann's SAX interface, building the value in MessageBuilder
 * rather than letting the library build it. The builder keeps a stack of pointers to the open
 * containers, fails once that stack reaches the depth limit, and keeps only the first error.
 * Members of a top-level object are collected separately, in order and with repeats, and copied
 * into the root object when it closes. parse_json_message returns the value together with that
 * member list, while describe_json_value and invalid_type_error put a value into the wording of
 * the record readers' errors.
 */
#include "model/json/json_message.hpp"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "model/json/json_texts.hpp"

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
    bool number_float(number_float_t value, const string_t&) {
        // Infinite and NaN values are refused, so every float in the result is finite.
        if (!std::isfinite(value)) return failed("number out of range");
        return place(json(value));
    }
    bool string(string_t& value) { return place(json(std::move(value))); }
    bool binary(binary_t&) { return failed("unexpected binary value"); }

    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool key(string_t& key) {
        // The key waits here until its member's value arrives through insert.
        key_ = std::move(key);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        return failed(error.what());
    }

    const std::string& error() const { return error_; }
    // Moves the root and the member list out once sax_parse has succeeded.
    JsonMessage take() { return JsonMessage{std::move(root_), std::move(members_)}; }

private:
    bool failed(std::string text) {
        if (error_.empty()) error_ = std::move(text);
        return false;
    }

    // Puts a finished or newly opened value where it belongs and returns its address.
    json* insert(json value) {
        // With nothing open, this value is the top-level value itself.
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            // Pushing may move earlier elements, but only the last element of an array can still
            // be open, so no stored pointer goes stale.
            return &parent.back();
        }
        if (open_.size() == 1) {
            // A member of the top-level object: kept in order, repeats included. The root object
            // itself is filled when it closes. No earlier member is open now, so growing the
            // vector invalidates no open container.
            members_.push_back(JsonMember{key_, std::move(value)});
            return &members_.back().value;
        }
        // Deeper objects use nlohmann's own map, where a repeated key overwrites the earlier
        // value.
        json& slot = parent[key_];
        slot = std::move(value);
        return &slot;
    }

    bool place(json value) {
        insert(std::move(value));
        return true;
    }

    bool open(json container) {
        // With the default limit of 128, the 128th nested container still opens and the 129th
        // fails.
        if (open_.size() >= max_depth_) return failed("recursion limit exceeded");
        open_.push_back(insert(std::move(container)));
        return true;
    }

    bool close() {
        open_.pop_back();
        if (open_.empty() && root_.is_object()) {
            // Copying in written order makes a repeated key end with its last value, as
            // JsonMessage describes.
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

}  // namespace

Result<JsonMessage> parse_json_message(std::string_view text, std::size_t max_depth) {
    MessageBuilder builder(max_depth);
    const bool ok = json::sax_parse(text.begin(), text.end(), &builder);
    // The fallback text covers a false return for which no error text was recorded.
    if (!ok) return fail(builder.error().empty() ? std::string("invalid JSON") : builder.error());
    return builder.take();
}

std::string describe_json_value(const json& value) {
    switch (value.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return fmt::format("boolean `{}`", value.get<bool>());
        case json::value_t::number_integer:
            return integer_found(static_cast<std::int64_t>(value.get<json::number_integer_t>()));
        case json::value_t::number_unsigned:
            return integer_found(static_cast<std::uint64_t>(value.get<json::number_unsigned_t>()));
        case json::value_t::number_float:
            return float_found(value.get<double>());
        case json::value_t::string: return string_found(value.get_ref<const std::string&>());
        case json::value_t::array: return "sequence";
        case json::value_t::object: return "map";
        case json::value_t::binary:
        case json::value_t::discarded: break;
    }
    return "unknown";
}

std::string invalid_type_error(const json& found, std::string_view expected) {
    return invalid_type_message(describe_json_value(found), expected);
}

}  // namespace qvn
