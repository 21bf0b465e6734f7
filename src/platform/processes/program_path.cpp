/*
 * Splits a PATH-style string into its absolute folders and looks a bare program name up in them,
 * returning the first regular file this process may execute. Without an explicit string both read
 * PATH, but an unset PATH gives no folders here and "/usr/bin:/bin" for find_program.
 */
#include "platform/processes/program_path.hpp"

#include <unistd.h>

#include "platform/env_var.hpp"

namespace qvn {

std::vector<std::filesystem::path> absolute_path_folders(std::string_view path_variable) {
    std::vector<std::filesystem::path> folders;
    std::size_t start = 0;
    // `<=` also visits the empty entry after a trailing ':'; "/usr/bin::bin:" gives "/usr/bin",
    // "", "bin", "" and keeps only /usr/bin.
    while (start <= path_variable.size()) {
        std::size_t end = path_variable.find(':', start);
        if (end == std::string_view::npos) end = path_variable.size();
        const std::string_view entry = path_variable.substr(start, end - start);
        if (!entry.empty() && entry.front() == '/') folders.emplace_back(entry);
        start = end + 1;
    }
    return folders;
}

std::vector<std::filesystem::path> absolute_path_folders() {
    return absolute_path_folders(environment_variable("PATH").value_or(""));
}

std::optional<std::filesystem::path> find_program(std::string_view name, std::string_view path_variable) {
    // A name containing a slash is a path, not a PATH lookup, so it is refused.
    if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
    for (const std::filesystem::path& folder : absolute_path_folders(path_variable)) {
        std::filesystem::path candidate = folder / name;
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> find_program(std::string_view name) {
    const std::optional<std::string> path = environment_variable("PATH");
    return find_program(name, path ? std::string_view(*path) : std::string_view("/usr/bin:/bin"));
}

}  // namespace qvn
