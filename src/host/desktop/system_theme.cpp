#include "host/desktop/system_theme.hpp"

#include <memory>

namespace qvn {

bool follow_system_theme(WindowHost& host, const ColorSchemeOptions& options) {
    auto watcher = ColorSchemeWatcher::start(host.repaint_callback(), options);
    if (!watcher) return false;
    // The window keeps the watcher as long as it asks it.
    std::shared_ptr<ColorSchemeWatcher> shared(std::move(*watcher));
    host.set_system_theme_source([shared] { return shared->prefers_dark(); });
    return true;
}

}  // namespace qvn
