#pragma once
// A user's folders under a temporary folder, and a stand-in for the running executable, so the
// install and uninstall steps run for real without touching the real user.

#include <sys/stat.h>

#include <string>
#include <vector>

#include "installer/install_places.hpp"
#include "installer/run_install.hpp"
#include "installer/uninstaller.hpp"
#include "support/temp_dir.hpp"

namespace qvn::test {

struct InstallFixture {
    TempDir root{"qvn-install"};
    std::filesystem::path program = root / "build/quorvane";
    std::filesystem::path install_dir = root / "home/.local/lib/quorvane";
    InstallPlaces places;
    InstallSystem system;
    int stop_requests = 0;

    InstallFixture() {
        places.default_install_dir = install_dir;
        places.applications_dir = root / "home/.local/share/applications";
        places.desktop_dir = root / "home/Desktop";
        places.data_dir = root / "home/.local/share/Quorvane/Quorvane/data";
        // Two browser roots, the home folder and its .config, both under the temporary root.
        places.browser_roots = {root / "home", root / "home/.config"};
        std::filesystem::create_directories(program.parent_path());
        write_file(program, "program version 1");
        system.running_executable = program;
        // Counts each request instead of stopping anything.
        system.stop_running_instance = [this](const std::filesystem::path&) { ++stop_requests; };
    }

    // Installs into install_dir with all three flags set.
    InstallOptions options() const { return InstallOptions{install_dir, true, true, true}; }

    Result<std::filesystem::path> install(const InstallOptions& options, InstallProgress& progress) {
        return run_install(options, progress, places, system);
    }
    Result<std::filesystem::path> install() {
        InstallProgress progress;
        return install(options(), progress);
    }

    // The uninstaller as started from `executable`, answering every question with `answer`.
    int uninstall(bool silent, const std::filesystem::path& executable, Result<bool> answer = true,
                  bool instance_keeps_running = false) {
        UninstallSystem uninstall_system;
        uninstall_system.running_executable = executable;
        // Every question gets the same answer, which may also be an error.
        uninstall_system.ask = [answer](const Question&) { return answer; };
        // Returns instance_keeps_running for any path it is asked to stop.
        uninstall_system.stop_running_instance = [instance_keeps_running](const std::filesystem::path&) {
            return instance_keeps_running;
        };
        uninstall_system.tell = [this](const std::string& reason) { told.push_back(reason); };
        return run_uninstall(silent, places, uninstall_system);
    }

    std::vector<std::string> told;  // what the uninstaller told the user

    static unsigned mode_of(const std::filesystem::path& file) {
        struct stat info {};
        ::stat(file.c_str(), &info);
        // Keeps the permission bits, setuid, setgid and sticky included; if stat fails, the zeroed
        // struct gives 0.
        return info.st_mode & 07777;
    }
};

}  // namespace qvn::test
