/*
 * Carries out DesktopServices requests on worker threads owned by SystemDesktopServices: it opens
 * files with xdg-open, shows items or folders through the file manager's bus interface with
 * xdg-open as a fallback, starts detached programs and reaps them, and runs the folder picker.
 * Each request becomes a jthread kept in a list under one mutex. Finished workers are pruned
 * whenever a new one is added, and the destructor joins the rest after the jthreads are asked to
 * stop. Only reap_when_ended checks that stop request.
 */
#include "platform/desktop/desktop_services.hpp"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/file_manager_bus.hpp"
#include "platform/desktop/file_uri.hpp"
#include "platform/processes/child_run.hpp"
#include "platform/processes/process.hpp"
#include "platform/processes/program_path.hpp"
#include "platform/unique_fd.hpp"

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
    // When xdg-open is not on PATH the request is dropped without a word.
    if (const auto program = find_program("xdg-open")) {
        ChildCommand command = command_for(*program, {target.string()});
        command.capture_output = false;
        command.leaves_programs_running = true;
        (void)run_to_end(command);
    }
}

constexpr int kReapPollMs = 250;

// Waits for a detached child to end and collects it, so it never lingers as a zombie; gives up
// (leaving the child running) when the services end first.
void reap_when_ended(pid_t child, const std::stop_token& stop) {
    // A pidfd becomes readable when the child exits, so poll wakes at once. If pidfd_open fails,
    // the descriptor is invalid and the loop sleeps instead. Either way the stop token is checked
    // at least every 250 ms.
    const UniqueFd pidfd(static_cast<int>(syscall(SYS_pidfd_open, child, 0)));
    while (!stop.stop_requested()) {
        if (pidfd) {
            pollfd entry{pidfd.get(), POLLIN, 0};
            if (::poll(&entry, 1, kReapPollMs) <= 0) continue;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(kReapPollMs));
        }
        // With WNOHANG, waitpid returns 0 while the child still runs; any other result, whether
        // the collected pid or -1, ends the wait.
        if (::waitpid(child, nullptr, WNOHANG) != 0) return;
    }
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
            // When no file manager answers on the bus, the containing folder is opened instead,
            // and the item is not selected in it.
            open_with_xdg_open(absolute.parent_path());
        });
    }

    void open_folder(const std::filesystem::path& folder) override {
        run_off_thread([folder] {
            const std::filesystem::path absolute = folder.is_absolute() ? folder : std::filesystem::absolute(folder);
            if (show_folder_over_session_bus(file_uri(absolute))) return;
            open_with_xdg_open(absolute);
        });
    }

    Result<void> start_program(const std::filesystem::path& program, const std::vector<std::string>& arguments) override {
        // Spawning happens on the calling thread so that its failure can be returned. Only the
        // wait for the child's end goes to a worker.
        Result<pid_t> child = spawn_detached(program, arguments);
        if (!child) return fail(child.error());
        run_off_thread([pid = *child](const std::stop_token& stop) { reap_when_ended(pid, stop); });
        return {};
    }

    void pick_folder(const std::filesystem::path& start, std::function<void(FolderPick)> done) override {
        // An empty title leaves the tool's own title. done runs on the worker thread, not on the
        // caller's.
        run_off_thread([start, done = std::move(done)] { done(run_folder_picker(FolderPickerRequest{start, ""})); });
    }

private:
    // Wraps a task that ignores the stop token into the form the worker threads take.
    void run_off_thread(std::function<void()> work) {
        run_off_thread([work = std::move(work)](const std::stop_token&) { work(); });
    }
    void run_off_thread(std::function<void(const std::stop_token&)> work) {
        std::lock_guard lock(mutex_);
        // Pruning happens under the lock, so the list grows only with work still running.
        // Destroying a finished jthread joins a thread whose work has already returned.
        std::erase_if(workers_, [](const Worker& worker) { return worker.finished->load(); });
        auto finished = std::make_shared<std::atomic<bool>>(false);
        // The thread sets the shared flag itself, without touching the list, and only after the
        // work returns, so pruning never waits on a running task.
        workers_.push_back(Worker{finished, std::jthread([work = std::move(work), finished](std::stop_token stop) {
                                      work(stop);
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
