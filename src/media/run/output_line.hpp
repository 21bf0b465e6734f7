#pragma once
// What a line of yt-dlp's standard output tells a run.

#include <string>
#include <string_view>
#include <variant>

#include "media/run/progress_tracker.hpp"

namespace qvn {

namespace output_line {
struct Progress {
    ProgressFields fields;
};
struct Destination {
    std::string file_name;
};
struct Step {
    std::string text;
};
struct Other {};
}  // namespace output_line

using OutputLine = std::variant<output_line::Progress, output_line::Destination, output_line::Step, output_line::Other>;

OutputLine interpret_output_line(std::string_view line);

// yt-dlp's name of one format stream ("clip.f137.mp4") as the finished file's ("clip.mp4").
std::string without_format_id(std::string name);

}  // namespace qvn
