#pragma once
// Parsing one JSON message that arrives from another process. The parse bounds the nesting depth,
// so a hostile client cannot exhaust the stack, and keeps the top-level object's members in their
// order with repeated keys, which the record readers must detect.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/result.hpp"

namespace qvn {

// Arrays and objects nested deeper than this fail the parse.
inline constexpr std::size_t kMaxJsonDepth = 128;

struct JsonMember {
    std::string key;
    nlohmann::json value;
};

struct JsonMessage {
    // The whole value; in an object a repeated key keeps its last value.
    nlohmann::json value;
    // When the value is an object: its members in the order they were written, repeats included.
    std::vector<JsonMember> members;
};

// Parses exactly one JSON value; white space may surround it. The error text describes the fault
// (callers that answer a peer use their own fixed text).
Result<JsonMessage> parse_json_message(std::string_view text, std::size_t max_depth = kMaxJsonDepth);

// What a value is, in the words of the record readers' "invalid type: {}, expected {}" errors:
// "null", "boolean `true`", "integer `5`", "floating point `1.5`", "string \"abc\"", "sequence", "map".
std::string describe_json_value(const nlohmann::json& value);

// The text of an "invalid type" error for `found` where `expected` was wanted.
std::string invalid_type_error(const nlohmann::json& found, std::string_view expected);

}  // namespace qvn
