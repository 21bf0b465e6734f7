/*
 * Fills the per-user install locations from the environment. Without a home folder only the data
 * folder and browser roots are set, and the optional places stay empty.
 */
#include "installer/install_places.hpp"

#include "model/data_folder.hpp"
#include "model/default_download_folder.hpp"
#include "platform/env_var.hpp"
#include "platform/files/user_dirs.hpp"

namespace qvn {

InstallPlaces install_places_from_environment() {
    InstallPlaces places;
    places.data_dir = resolve_data_folder();
    places.browser_roots = browser_config_roots_from_environment();
    const auto home = home_folder();
    if (!home) return places;
    places.default_install_dir = *home / ".local/lib/quorvane";
    const auto data_home = environment_variable("XDG_DATA_HOME");
    // XDG_DATA_HOME counts only when it is an absolute path. An unset or relative value falls back
    // to ~/.local/share.
    const std::filesystem::path share =
        data_home && std::filesystem::path(*data_home).is_absolute() ? std::filesystem::path(*data_home)
                                                                      : *home / ".local/share";
    places.applications_dir = share / "applications";
    const auto user_dirs = read_user_dirs_file(*home);
    std::optional<std::filesystem::path> desktop;
    // A missing user-dirs file, or one without a desktop entry, leaves `desktop` empty, and
    // ~/Desktop is used instead.
    if (user_dirs) desktop = xdg_user_folder(*user_dirs, "XDG_DESKTOP_DIR", *home);
    places.desktop_dir = desktop.value_or(*home / "Desktop");
    return places;
}

}  // namespace qvn
