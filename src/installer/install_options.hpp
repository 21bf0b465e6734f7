#pragma once
// What an install is asked to do, and the progress it reports while it runs.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace qvn {

struct InstallOptions {
    std::filesystem::path install_dir;
    bool desktop_shortcut = true;
    bool browser_integration = true;
    bool open_when_finished = true;  // read by the callers, not by run_install
};

// Shared between the thread that installs and the window that shows it.
struct InstallProgress {
    std::mutex mutex;
    float fraction = 0.0f;
    std::string status;
};

struct InstallProgressView {
    float fraction = 0.0f;
    std::string status;
};

void set_install_progress(InstallProgress& progress, float fraction, std::string status);
InstallProgressView read_install_progress(InstallProgress& progress);

}  // namespace qvn
