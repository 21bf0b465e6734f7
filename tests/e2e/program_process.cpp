/*
 * Turns ProgramOptions into the ChildOptions the base ChildProcess starts from: argv is the
 * program path followed by the arguments, while environment, error file and both pipe flags pass
 * through unchanged.
 */
#include "program_process.hpp"

namespace qvn::test {

namespace {

ChildOptions child_options(const ProgramOptions& options) {
    ChildOptions child;
    child.argv = {options.program.string()};
    child.argv.insert(child.argv.end(), options.arguments.begin(), options.arguments.end());
    child.environment = options.environment;
    child.error_file = options.error_file;
    child.pipe_input = options.pipe_input;
    child.pipe_output = options.pipe_output;
    return child;
}

}  // namespace

ProgramProcess::ProgramProcess(const ProgramOptions& options) : ChildProcess(child_options(options)) {}

}  // namespace qvn::test
