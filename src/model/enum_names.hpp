#pragma once
// The variant texts of the stored enumerations: their JSON form and the category folder names.

#include <array>
#include <string_view>

#include "model/enums.hpp"
#include "platform/result.hpp"

namespace qvn {

inline constexpr std::array<std::string_view, 3> kMediaModeNames = {"Video", "Audio", "Mp3"};
inline constexpr std::array<std::string_view, 7> kCategoryNames = {"Video",    "Music",  "Documents", "Compressed",
                                                                   "Programs", "Images", "Other"};
inline constexpr std::array<std::string_view, 6> kStatusNames = {"Queued", "Connecting", "Downloading",
                                                                 "Paused", "Completed",  "Failed"};

std::string_view media_mode_name(MediaMode mode);
std::string_view category_name(Category category);
std::string_view status_name(Status status);

// The value of an exact (case-sensitive) variant text, or the "unknown variant" message.
Result<MediaMode> parse_media_mode_name(std::string_view text);
Result<Category> parse_category_name(std::string_view text);
Result<Status> parse_status_name(std::string_view text);

}  // namespace qvn
