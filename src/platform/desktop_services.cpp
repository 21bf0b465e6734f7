#include "platform/desktop_services.hpp"

#include <atomic>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_output.hpp"
#include "platform/file_manager_bus.hpp"
#include "platform/file_uri.hpp"
#include "platform/program_path.hpp"

namespace qvn {

namespace {

void open_with_xdg_open(const std::filesystem::path& target) {
    if (const auto program = find_program("xdg-open")) {
        (void)run_and_wait(*program, {target.string()});
    }
}

std::optional<std::filesystem::path> run_folder_picker(const std::filesystem::path& start) {
    std::string start_text = start.string();
    if (!start_text.empty() && start_text.back() != '/') start_text += '/';
    if (const auto zenity = find_program("zenity")) {
        Result<ChildOutput> out = run_for_output(*zenity, {"--file-selection", "--directory", "--filename", start_text});
        if (out && out->exit_code == 0) {
            std::string chosen = out->standard_output;
            while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
            if (!chosen.empty()) return std::filesystem::path(chosen);
        }
        return std::nullopt;
    }
    if (const auto kdialog = find_program("kdialog")) {
        Result<ChildOutput> out = run_for_output(*kdialog, {"--getexistingdirectory", start.string()});
        if (out && out->exit_code == 0) {
            std::string chosen = out->standard_output;
            while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
            if (!chosen.empty()) return std::filesystem::path(chosen);
        }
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
        run_off_thread([start, done = std::move(done)] { done(run_folder_picker(start)); });
    }

private:
    void run_off_thread(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        std::erase_if(workers_, [](const Worker& worker) { return worker.finished->load(); });
        auto finished = std::make_shared<std::atomic<bool>>(false);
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
