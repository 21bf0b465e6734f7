#pragma once
// The Downloads card: the download folder, category folders and the three limits.

#include <cstdint>
#include <filesystem>

#include "model/settings.hpp"
#include "ui/theme.hpp"

namespace qvn {

struct MainApp;

void show_downloads_card(const Palette& palette, Settings& settings, MainApp& app);

// The folder's text in its box: one line in the secondary colour, cut with an ellipsis, the
// whole path as a tooltip.
void show_download_folder_path(const std::filesystem::path& folder, const Palette& palette);

// A slider's whole number written back to a field whose largest value is `maximum`: negative
// values give 0, larger ones the maximum, fractions are dropped.
std::uint64_t saturate_slider_value(double value, std::uint64_t maximum);

}  // namespace qvn
