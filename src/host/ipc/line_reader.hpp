#pragma once
// Reads a socket line by line, 8 KiB at a time, and delivers at most `budget` bytes over its whole
// life: once the budget is spent the reader reports the end of the data.

#include <cstddef>
#include <optional>
#include <string>

namespace qvn {

class LineReader {
public:
    static constexpr std::size_t kChunk = 8 * 1024;

    LineReader(int socket, std::size_t budget) : socket_(socket), budget_(budget) {}

    // The next line with its line feed, or the bytes before the end of the data (the peer closed
    // its side, or the budget is spent) without one. Nothing at the end of the data, and nothing on
    // a read error or the receive time-out, even when part of a line had arrived: a line cut short
    // by an error is never taken for a whole one.
    std::optional<std::string> read_line();

private:
    bool fill();  // false at the end of the data or on an error

    int socket_;
    std::size_t budget_;
    std::string buffered_;
    bool ended_ = false;
    bool failed_ = false;
};

}  // namespace qvn
