#pragma once
// The part file beside a download's target, free target names, and deleting files that may be busy.

#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>

#include "engine/clock.hpp"
#include "engine/http/http_timing.hpp"
#include "model/download.hpp"
#include "platform/result.hpp"

namespace qvn {

// "{name}.qvnpart".
std::string part_file_name(std::string_view file_name);

// The part file of `file_name` in `dir`, and the record's part file (its `dir` and `file_name`).
std::filesystem::path part_file_path(const std::filesystem::path& dir, std::string_view file_name);
std::filesystem::path part_file_path(const Download& record);

// True when the path's own metadata can be read (a dangling link counts as existing).
bool path_exists(const std::filesystem::path& path);

// True for a name that stays inside the folder it is joined to: not empty, not "." or "..", no
// "/" and no NUL.
bool is_plain_file_name(std::string_view name);

// The name when neither it nor its part file exists in `folder`; else the first free
// "{stem} ({n}){extension}" for n = 1 to 9999. Fails when every one is taken or the name is not
// a plain file name.
Result<std::string> unique_target_name(const std::filesystem::path& folder, std::string_view name);

// Deletes a file, retrying while it is busy: at most `file_delete_attempts` tries,
// `file_retry_interval` apart. A missing file counts as deleted. Gives up silently (returns false)
// after the last try or when `stop` fires.
bool remove_file_with_retries(const std::filesystem::path& file, Clock& clock = SystemClock::instance(),
                              std::stop_token stop = {}, const HttpTiming& timing = {});

}  // namespace qvn
