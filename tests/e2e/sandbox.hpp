#pragma once
// A user of the program for one test: its own home, XDG folders and data folder under a temporary
// folder, never the real user's. Programs started from it see only these folders. At the end an
// instance still running on the data folder is asked to quit and waited for.

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/ipc/port_file.hpp"
#include "program_process.hpp"
#include "support/temp_dir.hpp"

namespace qvn::test {

inline constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(20);

class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::filesystem::path& data() const { return data_; }
    std::filesystem::path home() const { return root_ / "home"; }
    std::filesystem::path port_file() const { return data_ / kIpcPortFileName; }

    struct Pipes {
        bool input = false;
        bool output = false;
    };
    std::unique_ptr<ProgramProcess> start(std::vector<std::string> arguments, Pipes pipes);
    std::unique_ptr<ProgramProcess> start(std::vector<std::string> arguments = {}) { return start(std::move(arguments), Pipes{}); }
    // Another copy of the program, such as an installed one.
    std::unique_ptr<ProgramProcess> start_program(const std::filesystem::path& program, std::vector<std::string> arguments);
    // What the n-th started program (from 0) wrote on standard error.
    std::string error_output(std::size_t program) const;

    // Starts a download manager and waits until it announces itself in ipc.port.
    std::unique_ptr<ProgramProcess> start_instance(std::vector<std::string> arguments = {});

    // One request to the running instance with the real IPC client; nothing when none answered.
    std::optional<nlohmann::json> ask(nlohmann::json request) const;

    std::optional<IpcEndpoint> endpoint() const { return read_ipc_port_file(data_); }
    bool wait_for_port_file() const;
    // True once no process holds the data folder's instance lock any more.
    bool no_instance_holds_the_folder() const;
    nlohmann::json saved_state() const;  // state.json, or null when it is missing or not JSON
    // The download of `url` in state.json; nothing when there is none.
    std::optional<nlohmann::json> saved_record(const std::string& url) const;

    // Sets a variable for every program started from now on.
    void set_environment(const std::string& name, const std::string& value) { extra_environment_[name] = value; }

private:
    std::unique_ptr<ProgramProcess> start_with(const std::filesystem::path& program, std::vector<std::string> arguments,
                                               Pipes pipes);
    std::map<std::string, std::string> extra_environment_;
    TempDir root_{"qvn-e2e"};
    std::filesystem::path data_;
    std::size_t started_ = 0;
};

// Every regular file below `folder`, by its path relative to it, sorted.
std::vector<std::string> files_below(const std::filesystem::path& folder);

}  // namespace qvn::test
