#include "model/state_file.hpp"

#include "model/state_json.hpp"
#include "platform/durable_file.hpp"

namespace qvn {

StateFile::StateFile(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {}

void StateFile::save(std::uint64_t generation, const Persisted& snapshot) {
    std::lock_guard lock(save_lock_);
    if (last_saved_generation_ >= generation) return;

    const Result<std::string> text = write_state_json(snapshot);
    if (!text) return;
    const std::filesystem::path temporary = data_dir_ / kStateTempFileName;
    if (!write_file_synced(temporary, *text, 0600)) return;
    if (!rename_replacing(temporary, data_dir_ / kStateFileName)) return;
    // The rename is done; a failed folder flush only weakens durability across a power cut.
    (void)sync_folder(data_dir_);
    last_saved_generation_ = generation;
}

std::uint64_t StateFile::last_saved_generation() const {
    std::lock_guard lock(save_lock_);
    return last_saved_generation_;
}

}  // namespace qvn
