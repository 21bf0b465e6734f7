#pragma once
// The line of yt-dlp's standard error that a failed run reports.

#include <string>

#include "platform/processes/child_output.hpp"

namespace qvn {

// The last line holding "ERROR", or empty. Interpretation stops at a line that is not UTF-8 or at
// a read error, but the pipe is always read to its end so the child never blocks writing.
std::string collect_error_line(PipeLineReader& reader);

}  // namespace qvn
