/*
 * Both calls hold the shared mutex, so the installing thread can write while the window thread
 * reads a fraction and status that belong together.
 */
#include "installer/install_options.hpp"

namespace qvn {

void set_install_progress(InstallProgress& progress, float fraction, std::string status) {
    const std::lock_guard lock(progress.mutex);
    progress.fraction = fraction;
    progress.status = std::move(status);
}

InstallProgressView read_install_progress(InstallProgress& progress) {
    const std::lock_guard lock(progress.mutex);
    return {progress.fraction, progress.status};
}

}  // namespace qvn
