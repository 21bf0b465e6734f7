/*
 * Sorts one line of yt-dlp's standard output into a progress report, a destination file name, a
 * step text or nothing of interest, and the caller switches on the returned variant. Progress
 * lines pass the text after the marker to parse_progress_fields. Destination paths are cut to
 * their last part and lose a format id, so the name matches the finished file.
 */
#include "media/run/output_line.hpp"

#include <filesystem>

#include "media/run/media_command.hpp"
#include "media/unicode_text.hpp"

namespace qvn {
namespace {

// substr clamps to the text's size, so a text shorter than the prefix just compares unequal.
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Accepts an "f" followed by any run of ASCII letters, digits or hyphens: "f137" passes, "mp4"
// fails on its first letter, and a lone "f" passes because the loop runs zero times.
bool is_format_id(std::string_view middle) {
    if (middle.empty() || middle.front() != 'f') return false;
    for (char c : middle.substr(1)) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// Needs two dots. For "clip.f137.mp4", last is 9 and middle_dot is 4, so middle is "f137" and the
// result is "clip" + ".mp4". A name with one dot, or whose only dot is at position 0, comes back
// unchanged.
std::string without_format_id(std::string name) {
    const auto last = name.rfind('.');
    if (last == std::string::npos || last == 0) return name;
    const auto middle_dot = name.rfind('.', last - 1);
    if (middle_dot == std::string::npos) return name;
    const std::string_view middle = std::string_view(name).substr(middle_dot + 1, last - middle_dot - 1);
    if (!is_format_id(middle)) return name;
    return name.substr(0, middle_dot) + name.substr(last);
}

OutputLine interpret_output_line(std::string_view line) {
    using namespace output_line;
    // The progress marker is tested first, and only the text after it holds the byte fields.
    if (starts_with(line, kProgressMarker)) return Progress{parse_progress_fields(line.substr(kProgressMarker.size()))};
    constexpr std::string_view kDestination = "[download] Destination: ";
    if (starts_with(line, kDestination)) {
        // Surrounding Unicode spaces are trimmed before the path is taken apart. A path ending in
        // a slash has an empty filename and yields Other.
        const std::filesystem::path path(std::string(trim_unicode_space(line.substr(kDestination.size()))));
        std::string name = path.filename().string();
        if (name.empty()) return Other{};
        return Destination{without_format_id(std::move(name))};
    }
    if (starts_with(line, "[Merger]")) return Step{"Merging video and audio\u2026"};
    if (starts_with(line, "[ExtractAudio]")) return Step{"Converting to MP3\u2026"};
    // Post-processing tags map to fixed step texts that stand in for the status word while the
    // tool works.
    if (starts_with(line, "[FixupM3u8]") || starts_with(line, "[VideoConvertor]") || starts_with(line, "[Fixup")) {
        return Step{"Finishing\u2026"};
    }
    // Searched anywhere in the line, since this text follows a tag and a file name.
    if (line.find("has already been downloaded") != std::string_view::npos) return Step{"Already downloaded"};
    return Other{};
}

}  // namespace qvn
