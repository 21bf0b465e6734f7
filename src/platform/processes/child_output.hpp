#pragma once
// Reading a child's output pipes: line by line, or whole with a time limit.

#include <chrono>
#include <optional>
#include <string>

#include "platform/processes/child_process.hpp"
#include "platform/unique_fd.hpp"

namespace qvn {

// Lines of a pipe, split at LF with one trailing CR removed. The bytes are returned as they came;
// checking their encoding is the caller's part.
class PipeLineReader {
public:
    explicit PipeLineReader(UniqueFd pipe) : pipe_(std::move(pipe)) {}

    // The next line; nothing at the end of the stream or after a read error. A last line without
    // LF is still a line.
    std::optional<std::string> next_line();
    // Reads and drops the rest, so the writer never blocks on a full pipe.
    void drain();
    bool failed() const { return failed_; }

private:
    bool fill();

    UniqueFd pipe_;
    std::string buffer_;
    bool ended_ = false;
    bool failed_ = false;
};

struct CollectedOutput {
    std::string out;
    std::string err;
};

// Reads both pipes of `child` to their end. When `deadline` passes first, kills the child's group
// and gives nothing.
std::optional<CollectedOutput> collect_output(ChildProcess& child,
                                              std::chrono::steady_clock::time_point deadline);

}  // namespace qvn
