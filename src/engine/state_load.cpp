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
    state.next_id = 0;
    return state;
}

// Moves the damaged file out of the way, so that saves can never overwrite what the user had.
LoadedState set_aside(const std::filesystem::path& file, const std::string& reason, WallTime now) {
    LoadedState loaded{default_state(), std::nullopt, true};
    std::filesystem::path copy = file;
    copy += ".bad-" + format_local_time(now, "%Y%m%d-%H%M%S");
    if (rename_replacing(file, copy)) {
        loaded.notice = fmt::format("Your download list couldn't be read ({}). A copy was saved as {}.",
                                    reason, copy.string());
    } else {
        loaded.saving_allowed = false;
        loaded.notice = fmt::format(
            "Your download list couldn't be read ({}). It couldn't be set aside either, so {} was "
            "left as it is and changes won't be saved until the next start.",
            reason, file.string());
    }
    return loaded;
}

}  // namespace

LoadedState load_state(const std::filesystem::path& data_dir, WallTime now) {
    const std::filesystem::path file = data_dir / "state.json";
    auto bytes = read_file_contents(file);
    if (!bytes) {
        if (bytes.error().not_found) return LoadedState{default_state(), std::nullopt, true};
        return set_aside(file, bytes.error().message, now);
    }
    auto parsed = read_state_json(*bytes);
    if (!parsed) return set_aside(file, parsed.error(), now);
    return LoadedState{std::move(*parsed), std::nullopt, true};
}

void repair_loaded_state(Persisted& state) {
    std::uint64_t largest_id = 0;
    for (Download& download : state.downloads) {
        if (is_active(download.status)) {
            download.status = Status::Queued;
        }
        download.tick_downloaded = download.downloaded;
        largest_id = std::max(largest_id, download.id);
    }
    // A hand-edited next id at or below an id in use would hand out that id a second time.
    if (state.next_id <= largest_id || state.next_id == 0) state.next_id = largest_id + 1;
}

}  // namespace qvn
