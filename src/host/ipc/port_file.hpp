#pragma once
// ipc.port in the data folder: "PORT TOKEN", which tells other processes of the user where the
// running instance listens and the token its requests must carry.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/result.hpp"

namespace qvn {

inline constexpr const char* kIpcPortFileName = "ipc.port";

struct IpcEndpoint {
    std::uint16_t port = 0;
    std::string token;

    bool operator==(const IpcEndpoint&) const = default;
};

// Writes "{port} {token}" (no line break) through a temporary name, readable by the user only.
Result<void> write_ipc_port_file(const std::filesystem::path& data_folder, const IpcEndpoint& endpoint);

// Reads the file: the first word is the port (decimal, optional leading "+", at most 65535), the
// second the token (empty when missing); nothing when the file or its port cannot be read.
std::optional<IpcEndpoint> read_ipc_port_file(const std::filesystem::path& data_folder);

// Deletes the file only while it still holds `token`, so another instance's file stays.
void remove_ipc_port_file_if_own(const std::filesystem::path& data_folder, const std::string& token);

}  // namespace qvn
