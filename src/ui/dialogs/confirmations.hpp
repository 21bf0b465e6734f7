#pragma once
// The delete confirmation and the Clear Downloads window.

#include <span>

#include "model/download.hpp"
#include "ui/theme.hpp"

namespace qvn {

struct MainApp;

void show_delete_confirmation(MainApp& app, const Palette& palette, std::span<const Download> downloads);
void show_clear_downloads_window(MainApp& app, const Palette& palette, std::span<const Download> downloads);

}  // namespace qvn
