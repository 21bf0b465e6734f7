#pragma once
// The delete confirmation ("Delete This File?") and the Clear Downloads window: what they show,
// and the removals their answers cause.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/download.hpp"
#include "ui/theme.hpp"

namespace qvn {

struct MainApp;

void show_delete_confirmation(MainApp& app, const Palette& palette, std::span<const Download> downloads);
void show_clear_downloads_window(MainApp& app, const Palette& palette, std::span<const Download> downloads);

// The delete confirmation's answer in one frame.
enum class DeleteAnswer : std::uint8_t { Keep = 0, Delete = 1, None = 2 };
void show_delete_file_confirm(const Palette& palette, const Download& download, DeleteAnswer& answer);
// The Clear Downloads window's switch row.
void show_clear_delete_files_toggle(const Palette& palette, bool& on);

// What "Clear" removes: the Completed ids, then the Failed ids, each in list order.
struct ClearTargets {
    std::vector<std::uint64_t> completed;
    std::vector<std::uint64_t> failed;
    std::size_t total() const { return completed.size() + failed.size(); }
};
ClearTargets clear_targets(std::span<const Download> downloads);
// The Clear Downloads window's explanation for these counts.
std::string clear_downloads_text(std::size_t completed, std::size_t failed);

}  // namespace qvn
