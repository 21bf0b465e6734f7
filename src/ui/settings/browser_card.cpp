/*
 * show_browser_integration_card ignores its app and palette and draws nothing.
 */
#include "ui/settings/browser_card.hpp"

namespace qvn {

void show_browser_integration_card(MainApp&, const Palette&) {}

}  // namespace qvn
