#pragma once
// The modal dialogs of the main window are drawn in a fixed order, each over the ones before it;
// only the one on top takes Escape.

#include "ui/app/main_app.hpp"

namespace qvn {

// In drawing order, bottom to top.
enum class ModalDialog { None, NewDownload, DeleteConfirm, ClearDownloads, QuitConfirm };

// The open dialog drawn last, which is the one the user sees on top.
ModalDialog topmost_dialog(const MainApp& app);

}  // namespace qvn
