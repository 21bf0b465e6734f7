/*
 * Builds a throwaway user for each test under a temporary root and starts the program inside it.
 * The constructor makes the home, XDG and runtime folders; start_with gives every started program
 * an environment pointing at them and at the data folder, and numbers each program's
 * standard-error file with a counter that error_output reads back. The running instance is reached
 * through the data folder: ask talks to it over IPC, no_instance_holds_the_folder probes its lock,
 * and saved_state and saved_record read its state.json. The destructor body runs before root_ is
 * destroyed, so an instance still holding the lock is asked to quit first.
 */
#include "sandbox.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/instance/instance_lock.hpp"
#include "host/ipc/ipc_client.hpp"
#include "support/wait_until.hpp"

namespace qvn::test {

namespace {

constexpr std::chrono::milliseconds kPoll{10};

// The program ends with _exit while its threads still run, by design. The thread sanitizer counts
// every thread that has finished but was not joined yet at that moment as a leak; data races are
// still reported.
std::string thread_sanitizer_options() {
    const char* given = std::getenv("TSAN_OPTIONS");
    // Options already given are kept and the switch is appended; "halt_on_error=1" becomes
    // "halt_on_error=1:report_thread_leaks=0".
    return (given ? std::string(given) + ":" : std::string()) + "report_thread_leaks=0";
}

}  // namespace

// data_ is built from root_, which works because root_ is declared before data_ and so is
// constructed first.
Sandbox::Sandbox() : data_(root_ / "data") {
    for (const char* folder : {"home", "xdg-data", "xdg-config", "xdg-cache", "xdg-state", "runtime"}) {
        std::filesystem::create_directories(root_ / folder);
    }
    // The runtime folder is made owner-only, as an XDG_RUNTIME_DIR must be.
    std::filesystem::permissions(root_ / "runtime", std::filesystem::perms::owner_all);
}

Sandbox::~Sandbox() {
    // An instance that a test left running, or that the native-messaging host started and that is
    // no child of ours, is asked to quit; the folder goes only after it has ended.
    if (!no_instance_holds_the_folder()) {
        (void)ask({{"type", "quit"}});
        // The quit reply is not checked; only the lock being free again within kPatience counts.
        EXPECT_TRUE(wait_until([this] { return no_instance_holds_the_folder(); }, kPatience, kPoll))
            << "an instance kept running on " << data_;
    }
}

std::unique_ptr<ProgramProcess> Sandbox::start(std::vector<std::string> arguments, Pipes pipes) {
    return start_with(QVN_PROGRAM_PATH, std::move(arguments), pipes);
}

std::unique_ptr<ProgramProcess> Sandbox::start_program(const std::filesystem::path& program,
                                                       std::vector<std::string> arguments) {
    return start_with(program, std::move(arguments), Pipes{});
}

std::unique_ptr<ProgramProcess> Sandbox::start_with(const std::filesystem::path& program,
                                                    std::vector<std::string> arguments, Pipes pipes) {
    ProgramOptions options;
    options.program = program;
    options.arguments = std::move(arguments);
    options.environment = {
        {"QVN_DATA_DIR", data_.string()},
        {"QVN_TEST_WINDOWLESS", "1"},
        {"HOME", home().string()},
        {"XDG_DATA_HOME", (root_ / "xdg-data").string()},
        {"XDG_CONFIG_HOME", (root_ / "xdg-config").string()},
        {"XDG_CACHE_HOME", (root_ / "xdg-cache").string()},
        {"XDG_STATE_HOME", (root_ / "xdg-state").string()},
        {"XDG_RUNTIME_DIR", (root_ / "runtime").string()},
        {"TSAN_OPTIONS", thread_sanitizer_options()},
    };
    // Variables from set_environment are applied last and so override the defaults above,
    // TSAN_OPTIONS and HOME included.
    for (const auto& [name, value] : extra_environment_) options.environment[name] = value;
    // started_ numbers every start: the first program writes stderr-0.txt, the second
    // stderr-1.txt, the names error_output(0) and error_output(1) read.
    options.error_file = root_ / ("stderr-" + std::to_string(started_++) + ".txt");
    options.pipe_input = pipes.input;
    options.pipe_output = pipes.output;
    auto process = std::make_unique<ProgramProcess>(options);
    // A failed start is only recorded as a test failure; the process is still returned to the
    // caller.
    EXPECT_TRUE(process->started());
    return process;
}

std::string Sandbox::error_output(std::size_t program) const {
    // A program that wrote nothing on standard error gives an empty string.
    std::ifstream file(root_ / ("stderr-" + std::to_string(program) + ".txt"), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::unique_ptr<ProgramProcess> Sandbox::start_instance(std::vector<std::string> arguments) {
    auto process = start(std::move(arguments));
    EXPECT_TRUE(wait_for_port_file()) << "no ipc.port appeared";
    return process;
}

std::optional<nlohmann::json> Sandbox::ask(nlohmann::json request) const {
    // The instance is found through the data folder and waited for up to kPatience; any IpcFailure
    // comes back as nothing.
    Result<nlohmann::json, IpcFailure> reply = exchange_ipc_message(data_, std::move(request), kPatience);
    if (!reply) return std::nullopt;
    return std::move(*reply);
}

bool Sandbox::wait_for_port_file() const {
    return wait_until([this] { return endpoint().has_value(); }, kPatience, kPoll);
}

bool Sandbox::no_instance_holds_the_folder() const {
    // Without a lock file no instance has claimed the folder.
    if (!std::filesystem::exists(data_ / kInstanceLockFileName)) return true;
    // Taking the lock here succeeds only while no other process holds it.
    return lock_data_folder(data_).has_value();  // released again at once
}

nlohmann::json Sandbox::saved_state() const {
    std::ifstream file(data_ / "state.json", std::ios::binary);
    if (!file) return nullptr;
    // Parsing without exceptions turns broken JSON into a discarded value, which is returned as
    // null just like a missing file.
    nlohmann::json state = nlohmann::json::parse(file, nullptr, /*allow_exceptions=*/false);
    return state.is_discarded() ? nlohmann::json() : state;
}

std::optional<nlohmann::json> Sandbox::saved_record(const std::string& url) const {
    const nlohmann::json state = saved_state();
    if (!state.is_object() || !state["downloads"].is_array()) return std::nullopt;
    // The first download with a matching url wins; later duplicates are not looked at.
    for (const nlohmann::json& download : state["downloads"]) {
        if (download.value("url", "") == url) return download;
    }
    return std::nullopt;
}

std::vector<std::string> files_below(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // An error opening or advancing the walk ends it quietly, so a missing folder gives an empty
    // list.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file()) names.push_back(std::filesystem::relative(it->path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace qvn::test
