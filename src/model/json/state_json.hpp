#pragma once
// The whole text of state.json and its reading as one document.

#include <string>
#include <string_view>

#include "model/persisted.hpp"
#include "platform/result.hpp"

namespace qvn {

// The exact file text: one compact object, no white space, no line break at the end. Texts and
// paths that are not well-formed UTF-8 are written with U+FFFD, so building the text never fails.
Result<std::string> write_state_json(const Persisted& state);

// Reads a whole document. White space may surround the value; the first error ends the read and
// its text ends with " at line L column C".
Result<Persisted> read_state_json(std::string_view document);

}  // namespace qvn
