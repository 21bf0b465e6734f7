/*
 * Reads yt-dlp's standard error line by line and keeps the last line with ERROR. It then drains
 * what remains of the pipe.
 */
#include "media/run/error_line.hpp"

#include "model/text/utf8.hpp"

namespace qvn {

std::string collect_error_line(PipeLineReader& reader) {
    std::string last;
    while (auto line = reader.next_line()) {
        if (!utf8::is_valid(*line)) break;
        if (line->find("ERROR") != std::string::npos) last = std::move(*line);
    }
    reader.drain();
    return last;
}

}  // namespace qvn
