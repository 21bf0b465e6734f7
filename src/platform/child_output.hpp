#pragma once
// Runs a program (argv only, no shell) to its end and collects its standard output, for short
// helpers such as the folder picker. Blocks the calling thread: never call it on the window thread.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/result.hpp"

namespace qvn {

struct ChildOutput {
    int exit_code = -1;  // -1 when it ended by a signal
    std::string standard_output;
};

Result<ChildOutput> run_for_output(const std::filesystem::path& program, const std::vector<std::string>& arguments);

// Runs a program (argv only) with its streams on /dev/null and waits for it; its exit code.
Result<int> run_and_wait(const std::filesystem::path& program, const std::vector<std::string>& arguments);

}  // namespace qvn
