/*
 * Serializes a Persisted snapshot to JSON and replaces the state file through a temporary file.
 * One mutex covers both the generation check and the write, so a slow save of an older snapshot
 * cannot land after a newer one.
 */
#include "model/state_file.hpp"

#include "model/json/state_json.hpp"
#include "platform/files/durable_file.hpp"

namespace qvn {

StateFile::StateFile(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {}

Result<void> StateFile::save(std::uint64_t generation, const Persisted& snapshot) {
    std::lock_guard lock(save_lock_);
    if (last_saved_generation_ >= generation) return {};

    const Result<std::string> text = write_state_json(snapshot);
    if (!text) return fail(text.error());
    Result<void> replaced = replace_file(data_dir_ / kStateFileName, data_dir_ / kStateTempFileName, *text, 0600);
    if (!replaced) return replaced;
    // This is recorded only after the replace succeeds, so a failed write keeps the old number and
    // the same generation can be saved again.
    last_saved_generation_ = generation;
    return {};
}

std::uint64_t StateFile::last_saved_generation() const {
    std::lock_guard lock(save_lock_);
    return last_saved_generation_;
}

}  // namespace qvn
