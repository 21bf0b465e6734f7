#pragma once
// What the buttons of the Video & Audio, Browser and About cards do to the application, apart
// from the drawing, so that each can be driven without a frame.

#include <vector>

#include "integration/browser_detection.hpp"

namespace qvn {

struct MainApp;

// "Update Now": starts the update task (not waited for) and shows "Checking for a newer video
// engine…", replacing any toast.
void start_video_engine_update(MainApp& app);

// The supported browsers found on the first call; the same for the rest of the run.
const BrowserDetection& detected_browsers(MainApp& app);

// "Add to {}": the whole set-up; a success replaces the notice, every outcome sets the toast.
void add_to_browser(MainApp& app, const InstalledBrowser& browser);
// The notice's buttons.
void copy_notice_path_again(MainApp& app);
void show_notice_folder(MainApp& app);
void dismiss_browser_notice(MainApp& app);

// About's "Show Folder": the engine's data folder in the file manager.
void show_data_folder(MainApp& app);

}  // namespace qvn
