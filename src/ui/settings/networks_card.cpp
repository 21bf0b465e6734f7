/*
 * Defines the Networks card's entry point as a function that draws nothing and changes nothing.
 */
#include "ui/settings/networks_card.hpp"

namespace qvn {

void show_networks_card(const Palette&, Settings&, MainApp&) {}

}  // namespace qvn
