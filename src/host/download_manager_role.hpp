#pragma once
// The download manager role: started without arguments, with an address, or with "--background".

#include <span>
#include <string>

namespace qvn {

// Hands the request to a running instance (exit code 0), or claims the data folder, starts the
// engine, the local IPC and the memory trimmer, and runs until an IPC "quit" or SIGINT/SIGTERM.
// Then it saves the state, removes ipc.port while it still holds this run's token and ends the
// process with code 0 without running static destructors. Returns 1 when another process holds
// the data folder but never answers.
int run_download_manager(std::span<const std::string> arguments);

}  // namespace qvn
