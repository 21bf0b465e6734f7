/*
 * show_about_card ignores its three arguments and draws nothing.
 */
#include "ui/settings/about_card.hpp"

namespace qvn {

void show_about_card(const Palette&, Settings&, MainApp&) {}

}  // namespace qvn
