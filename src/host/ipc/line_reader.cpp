/*
 * Buffers socket reads and hands out lines one at a time. fill pulls one chunk capped by the
 * remaining budget, and read_line splits at line feeds and decides what a partial tail becomes at
 * the end.
 */
#include "host/ipc/line_reader.hpp"

#include <algorithm>
#include <utility>

#include "platform/network/socket.hpp"

namespace qvn {

bool LineReader::fill() {
    if (ended_ || budget_ == 0) return false;
    char chunk[kChunk];
    std::ptrdiff_t count = receive_some(socket_, chunk, std::min(budget_, sizeof chunk));
    if (count <= 0) {
        ended_ = true;
        failed_ = count < 0;
        return false;
    }
    budget_ -= static_cast<std::size_t>(count);
    buffered_.append(chunk, static_cast<std::size_t>(count));
    return true;
}

std::optional<std::string> LineReader::read_line() {
    // Each search resumes where the previous one stopped, so bytes already scanned are not
    // searched again after every fill.
    std::size_t searched = 0;
    for (;;) {
        std::size_t feed = buffered_.find('\n', searched);
        if (feed != std::string::npos) {
            std::string line = buffered_.substr(0, feed + 1);
            buffered_.erase(0, feed + 1);
            return line;
        }
        searched = buffered_.size();
        if (!fill()) break;
    }
    if (failed_) buffered_.clear();
    if (buffered_.empty()) return std::nullopt;
    return std::exchange(buffered_, std::string());
}

}  // namespace qvn
