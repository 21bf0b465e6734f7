#pragma once
// Loading state.json at start-up: defaults for a missing file, a damaged or unreadable file set
// aside under a dated name, and the repairs a previous run may need.

#include <filesystem>
#include <optional>
#include <string>

#include "model/persisted.hpp"
#include "platform/local_time.hpp"

namespace qvn {

struct LoadedState {
    Persisted persisted;
    std::optional<std::string> notice;  // shown once by the window
    // False when the file could not be read and could not be moved aside either: saving would
    // replace the user's list with the defaults, so the run leaves the file alone.
    bool saving_allowed = true;
};

// What reading data_dir/state.json found, before anything is done about a damaged file. Reading
// changes nothing on disk, so it may run beside other start-up work.
struct StateFileRead {
    std::optional<Persisted> persisted;  // the file, read and understood
    bool missing = false;                // no file yet: a first start
    std::string failure;                 // why the file could not be used, otherwise
};
StateFileRead read_state_file(const std::filesystem::path& data_dir);

// Turns a reading into the state to start with, setting a damaged file aside. `now` dates the name
// of the set-aside copy.
LoadedState accept_state_file(StateFileRead read, const std::filesystem::path& data_dir, WallTime now);

// Downloads that were running when the last run ended wait in the queue again, and the next id
// lies above every id in the list.
void repair_loaded_state(Persisted& state);

}  // namespace qvn
