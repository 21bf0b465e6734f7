/*
 * Names part files, tests whether names are taken, picks free target names and deletes files with
 * retries. unique_target_name relies on name_is_free, which counts a name as taken when either the
 * target or its part file exists, so a download still writing under a name blocks it too.
 */
#include "engine/files/part_file.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <system_error>

#include "platform/files/file_removal.hpp"

namespace qvn {
namespace {

constexpr int kMaxNameSuffix = 9999;

bool name_is_free(const std::filesystem::path& folder, const std::string& name) {
    return !path_exists(folder / name) && !path_exists(folder / part_file_name(name));
}

}  // namespace

std::string part_file_name(std::string_view file_name) {
    return fmt::format("{}.qvnpart", file_name);
}

std::filesystem::path part_file_path(const std::filesystem::path& dir, std::string_view file_name) {
    return dir / part_file_name(file_name);
}

std::filesystem::path part_file_path(const Download& record) {
    return part_file_path(record.dir, record.file_name);
}

bool path_exists(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    // A failure to read the metadata counts as absent.
    return !error && status.type() != std::filesystem::file_type::not_found;
}

bool is_plain_file_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

Result<std::string> unique_target_name(const std::filesystem::path& folder, std::string_view name) {
    if (!is_plain_file_name(name)) return fail(fmt::format("Invalid file name \"{}\"", name));
    std::string whole(name);
    if (name_is_free(folder, whole)) return whole;

    const auto dot = name.rfind('.');
    // A leading dot is no extension: ".bashrc" becomes ".bashrc (1)", "report.pdf" becomes "report
    // (1).pdf" and "a.tar.gz" becomes "a.tar (1).gz".
    const bool has_extension = dot != std::string_view::npos && dot != 0;
    const std::string_view stem = has_extension ? name.substr(0, dot) : name;
    const std::string_view extension = has_extension ? name.substr(dot) : std::string_view();
    for (int n = 1; n <= kMaxNameSuffix; ++n) {
        std::string candidate = fmt::format("{} ({}){}", stem, n, extension);
        if (name_is_free(folder, candidate)) return candidate;
    }
    return fail(fmt::format("No free file name for \"{}\": every numbered name up to ({}) is taken", name,
                            kMaxNameSuffix));
}

bool remove_file_with_retries(const std::filesystem::path& file, Clock& clock, std::stop_token stop,
                              const HttpTiming& timing) {
    // With file_delete_attempts at 0 the loop never runs and the result is false.
    for (std::uint32_t attempt = 1; attempt <= timing.file_delete_attempts; ++attempt) {
        const std::error_code error = remove_file(file);
        if (!error || error == std::errc::no_such_file_or_directory) return true;
        // No sleep follows the last try; a false from sleep_for means `stop` fired, ending the
        // retries early.
        if (attempt == timing.file_delete_attempts) break;
        if (!clock.sleep_for(stop, timing.file_retry_interval)) break;
    }
    return false;
}

}  // namespace qvn
