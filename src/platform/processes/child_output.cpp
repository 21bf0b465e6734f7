/*
 * Reads a child's pipes in two ways: PipeLineReader buffers one pipe and cuts it into lines, while
 * collect_output polls stdout and stderr together until both end or a deadline passes. Both use
 * read_some, which appends one read of up to 16 KiB and retries on EINTR. Reading both pipes in
 * one poll loop keeps the child from blocking on a full pipe that nobody reads.
 */
#include "platform/processes/child_output.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace qvn {
namespace {

constexpr std::size_t kReadSize = 16 * 1024;

enum class ReadOutcome { Data, End, Failed };

ReadOutcome read_some(int fd, std::string& into) {
    std::array<char, kReadSize> block;
    for (;;) {
        const ssize_t got = read(fd, block.data(), block.size());
        if (got > 0) {
            into.append(block.data(), static_cast<std::size_t>(got));
            return ReadOutcome::Data;
        }
        if (got == 0) return ReadOutcome::End;
        if (errno != EINTR) return ReadOutcome::Failed;
    }
}

}  // namespace

// After the first end or failure each later call returns false without reading; a failure also
// sets failed_.
bool PipeLineReader::fill() {
    if (ended_) return false;
    switch (read_some(pipe_.get(), buffer_)) {
        case ReadOutcome::Data:
            return true;
        case ReadOutcome::Failed:
            failed_ = true;
            [[fallthrough]];
        case ReadOutcome::End:
            ended_ = true;
            return false;
    }
    return false;
}

std::optional<std::string> PipeLineReader::next_line() {
    for (;;) {
        const auto newline = buffer_.find('\n');
        if (newline != std::string::npos) {
            // A line is taken whenever the buffer already holds a newline, so fill reads only when
            // needed.
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
        // At the end, leftover bytes without LF form a last line; the next call finds the buffer
        // empty and returns nothing.
        if (!fill()) {
            if (buffer_.empty()) return std::nullopt;
            std::string line = std::move(buffer_);
            buffer_.clear();
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
    }
}

void PipeLineReader::drain() {
    buffer_.clear();
    while (fill()) buffer_.clear();
}

std::optional<CollectedOutput> collect_output(ChildProcess& child,
                                              std::chrono::steady_clock::time_point deadline) {
    // Taking the pipes leaves the child without them; a pipe the child was started without is
    // empty and is skipped.
    UniqueFd pipes[2] = {child.take_stdout(), child.take_stderr()};
    CollectedOutput output;
    std::string* targets[2] = {&output.out, &output.err};
    for (;;) {
        std::array<pollfd, 2> watched{};
        std::array<int, 2> which{};
        nfds_t count = 0;
        for (int i = 0; i < 2; ++i) {
            if (!pipes[i]) continue;
            watched[count] = pollfd{pipes[i].get(), POLLIN, 0};
            which[count] = i;
            ++count;
        }
        // Both pipes closed means both reached their end or failed, so the output is complete.
        if (count == 0) return output;
        // Rounding up keeps a wait under a millisecond from becoming a zero poll; each round waits
        // at most 60 s and the remaining time is worked out again.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            child.kill_group();
            return std::nullopt;
        }
        const int ready = poll(watched.data(), count, static_cast<int>(std::min<long long>(left.count(), 60'000)));
        if (ready < 0) {
            if (errno == EINTR) continue;
            child.kill_group();
            return std::nullopt;
        }
        for (nfds_t k = 0; k < count; ++k) {
            if (watched[k].revents == 0) continue;
            const int i = which[k];
            // End or failure closes that pipe and drops it from the next round; a hang-up without
            // data reads 0 and does the same.
            if (read_some(pipes[i].get(), *targets[i]) != ReadOutcome::Data) pipes[i].reset();
        }
    }
}

}  // namespace qvn
