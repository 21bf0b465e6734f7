/*
 * Runs DesktopServices requests on worker threads: it opens files with xdg-open, shows a file in
 * its folder through the file manager's bus interface or with xdg-open of the parent folder, and
 * picks a folder with zenity or kdialog. Each request gets a jthread kept in a list under one
 * mutex. Finished threads are pruned when the next one is added, and the destructor joins the
 * rest. A picker that cannot run, a cancel and a missing tool all reach done as an empty optional.
 */
#include "platform/desktop_services.hpp"

#include <atomic>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_run.hpp"
#include "platform/file_manager_bus.hpp"
#include "platform/file_uri.hpp"
#include "platform/program_path.hpp"

namespace qvn {

namespace {

ChildCommand command_for(const std::filesystem::path& program, std::vector<std::string> arguments) {
    ChildCommand command;
    command.program = program;
    command.arguments = std::move(arguments);
    return command;
}

// The opener hands the file to an application that must stay open after the opener ends.
void open_with_xdg_open(const std::filesystem::path& target) {
    if (const auto program = find_program("xdg-open")) {
        ChildCommand command = command_for(*program, {target.string()});
        command.capture_output = false;
        command.leaves_programs_running = true;
        (void)run_to_end(command);
    }
}

// The folder a picker printed, when it ended well and printed one.
std::optional<std::filesystem::path> picked_folder(const ChildCommand& picker) {
    const auto run = run_to_end(picker);
    // A run that fails to start and a nonzero exit, as on a cancel, both give nothing.
    if (!run || exit_code_of(*run) != 0) return std::nullopt;
    std::string chosen = run->out;
    while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
    // Empty output gives nothing. Any other text, once trailing line ends are removed, is taken as
    // the path.
    if (chosen.empty()) return std::nullopt;
    return std::filesystem::path(chosen);
}

std::optional<std::filesystem::path> run_folder_picker(const std::filesystem::path& start) {
    std::string start_text = start.string();
    // The trailing slash makes zenity open the folder itself rather than select it in its parent;
    // an empty start stays empty.
    if (!start_text.empty() && start_text.back() != '/') start_text += '/';
    if (const auto zenity = find_program("zenity")) {
        return picked_folder(command_for(*zenity, {"--file-selection", "--directory", "--filename", start_text}));
    }
    if (const auto kdialog = find_program("kdialog")) {
        // kdialog gets the start as it was given, without the added slash.
        return picked_folder(command_for(*kdialog, {"--getexistingdirectory", start.string()}));
    }
    return std::nullopt;
}

class SystemDesktopServices final : public DesktopServices {
public:
    ~SystemDesktopServices() override {
        std::lock_guard lock(mutex_);
        workers_.clear();  // joins: a picker still open keeps the end waiting for the user
    }

    void open_file(const std::filesystem::path& path) override {
        run_off_thread([path] { open_with_xdg_open(path); });
    }

    void show_in_folder(const std::filesystem::path& path) override {
        run_off_thread([path] {
            const std::filesystem::path absolute = path.is_absolute() ? path : std::filesystem::absolute(path);
            if (show_items_over_session_bus(file_uri(absolute))) return;
            open_with_xdg_open(absolute.parent_path());
        });
    }

    void pick_folder(const std::filesystem::path& start,
                     std::function<void(std::optional<std::filesystem::path>)> done) override {
        // done runs on the worker thread with the picker's result.
        run_off_thread([start, done = std::move(done)] { done(run_folder_picker(start)); });
    }

private:
    void run_off_thread(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        // Finished workers are pruned under the lock, so destroying their jthreads joins threads
        // whose work has already returned.
        std::erase_if(workers_, [](const Worker& worker) { return worker.finished->load(); });
        auto finished = std::make_shared<std::atomic<bool>>(false);
        // The flag is set only after work returns, so pruning never waits on a task that is still
        // running.
        workers_.push_back(Worker{finished, std::jthread([work = std::move(work), finished] {
                                      work();
                                      finished->store(true);
                                  })});
    }

    struct Worker {
        std::shared_ptr<std::atomic<bool>> finished;
        std::jthread thread;
    };
    std::mutex mutex_;
    std::list<Worker> workers_;
};

}  // namespace

std::unique_ptr<DesktopServices> make_system_desktop_services() { return std::make_unique<SystemDesktopServices>(); }

}  // namespace qvn
