#pragma once
// What a probe of a video page found: its title and the quality choices offered to the user.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/download.hpp"

namespace qvn {

// One entry of the quality picker.
struct QualityOption {
    MediaSpec spec;                     // the media choice a download made from this entry gets
    std::optional<std::uint64_t> size;  // approximate size in bytes, when known
    std::string label;

    bool operator==(const QualityOption&) const = default;
};

// A probe's description of one page. While the probe works only `url` and `status` are set; after
// a failure only `url` and `error`; a value with neither status nor error is a finished probe.
struct VideoInfo {
    std::string url;  // the link the probe was started for, byte for byte
    std::string title;
    std::optional<std::string> uploader;
    std::optional<double> duration;  // seconds
    std::vector<QualityOption> options;
    std::optional<std::string> status;
    std::optional<std::string> error;

    bool operator==(const VideoInfo&) const = default;
};

}  // namespace qvn
