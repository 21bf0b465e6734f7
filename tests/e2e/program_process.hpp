#pragma once
// The built program as a child process of a test, started with a test's own environment. Its
// standard input can be a pipe the test writes to, its standard output a pipe the test reads;
// otherwise both go to /dev/null. Standard error goes to a file. A child still running at the end
// is killed and reaped.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace qvn::test {

struct ProgramOptions {
    std::filesystem::path program = QVN_PROGRAM_PATH;  // the built program unless told otherwise
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;  // set over a copy of this process's environment
    std::filesystem::path error_file;                // standard error; empty: /dev/null
    bool pipe_input = false;
    bool pipe_output = false;
};

class ProgramProcess : public ChildProcess {
public:
    explicit ProgramProcess(const ProgramOptions& options);
};

}  // namespace qvn::test
