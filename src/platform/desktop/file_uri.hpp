#pragma once
// file:// URIs for desktop services: every byte of the path outside the unreserved set and "/"
// is percent-encoded, so blanks, quotes and non-ASCII names pass unchanged in meaning.

#include <filesystem>
#include <string>

namespace qvn {

// "file://" followed by the encoded absolute path.
std::string file_uri(const std::filesystem::path& absolute_path);

}  // namespace qvn
