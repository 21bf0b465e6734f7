/*
 * Builds the paths of the tools folder and of the per-download path file under the data folder,
 * and tests whether a path names any file system entry.
 */
#include "media/tools/tool_files.hpp"

#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace qvn {

std::filesystem::path tools_folder(const std::filesystem::path& data_dir) { return data_dir / "tools"; }

std::filesystem::path media_path_file(const std::filesystem::path& data_dir, std::uint64_t id) {
    return data_dir / fmt::format("media-{}.path", id);
}

bool path_has_entry(const std::filesystem::path& path) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link still counts; any error, a missing
    // entry included, gives false.
    const auto status = std::filesystem::symlink_status(path, error);
    return !error && std::filesystem::exists(status);
}

}  // namespace qvn
