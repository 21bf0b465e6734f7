/*
 * Defines a show_video_audio_card that draws nothing and changes nothing.
 */
#include "ui/settings/video_audio_card.hpp"

namespace qvn {

void show_video_audio_card(const Palette&, Settings&, MainApp&) {}

}  // namespace qvn
