#include "ui/main_window/speed_dashboard.hpp"

namespace qvn {

// The card itself comes with the speed and network work; until then the list starts right under
// the top bar and no download is taken out of it.
void show_speed_dashboard(MainApp& app, const Palette&, std::span<const Download>, const Settings&, UiActions&) {
    app.excluded_id.reset();
}

}  // namespace qvn
