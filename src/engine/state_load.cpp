/*
 * Loads state.json in two steps. read_state_file only reads the file, and accept_state_file
 * decides what to do: a missing file gives defaults, and a damaged file is renamed aside before
 * defaults are used. repair_loaded_state then queues the downloads that were running again and
 * moves next_id past every id in the list.
 */
#include "engine/state_load.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "model/json/settings_json.hpp"
#include "model/json/state_json.hpp"
#include "platform/files/durable_file.hpp"
#include "platform/files/whole_file.hpp"

namespace qvn {
namespace {

Persisted default_state() {
    Persisted state;
    state.settings = make_default_settings();
    // repair_loaded_state turns 0 into the largest id plus one, so an empty list hands out id 1
    // first.
    state.next_id = 0;
    return state;
}

// Moves the damaged file out of the way, so that saves can never overwrite what the user had.
LoadedState set_aside(const std::filesystem::path& file, const std::string& reason, WallTime now) {
    LoadedState loaded{default_state(), std::nullopt, true};
    std::filesystem::path copy = file;
    // The copy's name adds the local date and time, to the second, after the original name.
    copy += ".bad-" + format_local_time(now, "%Y%m%d-%H%M%S");
    if (rename_replacing(file, copy)) {
        loaded.notice = fmt::format("Your download list couldn't be read ({}). A copy was saved as {}.",
                                    reason, copy.string());
    } else {
        // If the rename failed, the damaged file still sits at the path where saves would write,
        // so saving is switched off for this run.
        loaded.saving_allowed = false;
        loaded.notice = fmt::format(
            "Your download list couldn't be read ({}). It couldn't be set aside either, so {} was "
            "left as it is and changes won't be saved until the next start.",
            reason, file.string());
    }
    return loaded;
}

}  // namespace

StateFileRead read_state_file(const std::filesystem::path& data_dir) {
    StateFileRead read;
    auto bytes = read_file_contents(data_dir / "state.json");
    if (!bytes) {
        // missing is true only for a not-found error. Any other read error leaves it false, so
        // accept_state_file sets the file aside.
        read.missing = bytes.error().not_found;
        read.failure = bytes.error().message;
        return read;
    }
    auto parsed = read_state_json(*bytes);
    if (!parsed) {
        read.failure = parsed.error();
        return read;
    }
    read.persisted = std::move(*parsed);
    return read;
}

LoadedState accept_state_file(StateFileRead read, const std::filesystem::path& data_dir, WallTime now) {
    // A good file wins, a missing file gives defaults, and anything else is set aside.
    if (read.persisted) return LoadedState{std::move(*read.persisted), std::nullopt, true};
    if (read.missing) return LoadedState{default_state(), std::nullopt, true};
    return set_aside(data_dir / "state.json", read.failure, now);
}

void repair_loaded_state(Persisted& state) {
    std::uint64_t largest_id = 0;
    for (Download& download : state.downloads) {
        if (is_active(download.status)) {
            // No job survives a restart, so a download that was active is put back in the queue.
            download.status = Status::Queued;
        }
        // tick_downloaded starts equal to downloaded, so the first per-tick difference counts no
        // bytes from the earlier run.
        download.tick_downloaded = download.downloaded;
        // For example, ids 3 and 7 with a stored next_id of 5 raise next_id to 8.
        largest_id = std::max(largest_id, download.id);
    }
    // A hand-edited next id at or below an id in use would hand out that id a second time.
    if (state.next_id <= largest_id || state.next_id == 0) state.next_id = largest_id + 1;
}

}  // namespace qvn
