#pragma once
// The category of a file, chosen from its name's extension by one fixed table.

#include <string_view>

#include "model/enums.hpp"

namespace qvn {

// The category for a bare file name; the text after the last '.' is looked up in ASCII lower case.
// A name without an extension, or with one that is not in the table, is Other.
Category category_for_file_name(std::string_view name);

}  // namespace qvn
