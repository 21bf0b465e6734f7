#pragma once
// The one writer of state.json in a data folder.

#include <cstdint>
#include <filesystem>
#include <mutex>

#include "model/persisted.hpp"
#include "platform/result.hpp"

namespace qvn {

inline constexpr const char* kStateFileName = "state.json";
inline constexpr const char* kStateTempFileName = "state.json.tmp";

class StateFile {
public:
    explicit StateFile(std::filesystem::path data_dir);

    // Writes the snapshot numbered `generation` unless the file already holds that one or a newer
    // one. The text goes to "state.json.tmp" (mode 0600), is flushed to disk and renamed over
    // "state.json", then the folder is flushed. On a failure the old file stays, the error holds
    // the system's reason, and the next snapshot is written normally. Skipping an older snapshot
    // counts as success. Safe to call from several threads at once.
    Result<void> save(std::uint64_t generation, const Persisted& snapshot);

    // The generation the file now holds; 0 before the first successful save.
    std::uint64_t last_saved_generation() const;
    const std::filesystem::path& data_dir() const { return data_dir_; }

private:
    const std::filesystem::path data_dir_;
    mutable std::mutex save_lock_;
    std::uint64_t last_saved_generation_ = 0;  // guarded by save_lock_
};

}  // namespace qvn
