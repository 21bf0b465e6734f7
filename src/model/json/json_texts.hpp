#pragma once
// The error messages of the record rules: what was found, what was expected.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qvn {

// "integer `5`", "floating point `1.5`", "string \"text\"" as they appear after "invalid type: ".
std::string integer_found(std::uint64_t value);
std::string integer_found(std::int64_t value);
std::string float_found(double value);
std::string string_found(std::string_view text);

std::string invalid_type_message(std::string_view found, std::string_view expected);
std::string invalid_value_message(std::string_view found, std::string_view expected);
std::string invalid_length_message(std::size_t length, std::string_view expected);
std::string missing_field_message(std::string_view field);
std::string duplicate_field_message(std::string_view field);
// "unknown variant `x`, expected one of `A`, `B`, `C`".
std::string unknown_variant_message(std::string_view found, std::span<const std::string_view> names);

}  // namespace qvn
