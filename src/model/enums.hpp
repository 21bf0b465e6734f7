#pragma once
// The stored enumerations of a download. Their JSON form is the variant text.

#include <cstdint>

namespace qvn {

enum class MediaMode : std::uint8_t { Video = 0, Audio = 1, Mp3 = 2 };

enum class Category : std::uint8_t {
    Video = 0,
    Music = 1,
    Documents = 2,
    Compressed = 3,
    Programs = 4,
    Images = 5,
    Other = 6,
};

enum class Status : std::uint8_t {
    Queued = 0,
    Connecting = 1,
    Downloading = 2,
    Paused = 3,
    Completed = 4,
    Failed = 5,
};

// A download that holds a running job: connecting or receiving.
constexpr bool is_active(Status status) { return status == Status::Connecting || status == Status::Downloading; }

}  // namespace qvn
