#pragma once
// Taking ffmpeg and ffprobe out of a downloaded build archive (tar.xz, ZIP, ...), at any depth.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/result.hpp"

namespace qvn {

// Extracts each wanted name (compared byte for byte with an entry's last path part) to a temporary
// name in `destination`; only when every wanted name was found whole, each is checked as a program
// for this machine, made executable and renamed into place, so a cut-off extraction never looks
// installed. Later entries of the same name replace earlier ones.
Result<void> extract_ffmpeg_archive(const std::filesystem::path& archive, const std::filesystem::path& destination,
                                    const std::vector<std::string>& wanted);

}  // namespace qvn
