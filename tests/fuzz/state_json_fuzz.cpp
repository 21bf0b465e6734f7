// Feeds arbitrary bytes to the state-file reader. Every failure must carry a message ending in
// " at line N column M"; every success must write back to a text that reads as the same state.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/json/state_json.hpp"

namespace {

void require(bool condition, const char* what, std::string_view detail) {
    if (condition) return;
    std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

bool all_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "<message> at line N column M" with a non-empty message and N counted from 1. The message may
// hold any character, line breaks included (it can quote the input).
bool ends_with_position(std::string_view error) {
    const std::size_t at = error.rfind(" at line ");
    if (at == std::string_view::npos || at == 0) return false;
    const std::string_view position = error.substr(at + 9);
    const std::size_t column = position.find(" column ");
    if (column == std::string_view::npos) return false;
    const std::string_view line = position.substr(0, column);
    return all_digits(line) && line.front() != '0' && all_digits(position.substr(column + 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view document(reinterpret_cast<const char*>(data), size);

    auto state = qvn::read_state_json(document);
    if (!state) {
        require(ends_with_position(state.error()), "error without position", state.error());
        return 0;
    }
    auto text = qvn::write_state_json(*state);
    require(text.has_value(), "write failed", document);
    auto again = qvn::read_state_json(*text);
    require(again.has_value(), "written text does not read", again ? std::string_view() : again.error());
    require(*again == *state, "round trip changed the state", *text);
    return 0;
}
