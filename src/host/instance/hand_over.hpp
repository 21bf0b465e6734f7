#pragma once
// A starting download manager first tries to hand its request to an instance that already runs.

#include <filesystem>
#include <optional>
#include <string>

namespace qvn {

// With `background`, only pings: an answering instance is enough, and the address is not sent.
// Then sends the instance message ("add" with the address from "cli", or "show"). True when an
// instance accepted, so this process should exit with code 0.
bool hand_over_to_running_instance(const std::filesystem::path& data_folder, bool background,
                                   const std::optional<std::string>& address);

}  // namespace qvn
