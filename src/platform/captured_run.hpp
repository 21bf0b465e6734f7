#pragma once
// Runs a helper program (a dialog tool) to its end and keeps what it printed.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.hpp"

namespace qvn {

struct CapturedRun {
    int exit_code = -1;  // -1 when a signal ended it
    std::string output;  // its standard output
};

// Starts `program` (looked up in the absolute folders of PATH when it has no slash) with
// `arguments`, standard input and error on /dev/null, and waits for it.
Result<CapturedRun> run_captured(const std::string& program, const std::vector<std::string>& arguments);

// The absolute folders of PATH, in order; relative and empty entries are left out.
std::vector<std::filesystem::path> absolute_path_folders();

// The program's path in the absolute folders of PATH, when an executable file of that name is there.
std::optional<std::filesystem::path> find_program_on_path(const std::string& name);

}  // namespace qvn
