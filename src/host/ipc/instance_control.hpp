#pragma once
// What the local IPC server asks of the running instance. The engine implements it; each call
// takes the engine's state lock for one short read or write and calls the repaint callback after
// releasing it.

#include <string>

#include "model/add_request.hpp"

namespace qvn {

class InstanceControl {
public:
    virtual ~InstanceControl() = default;

    // Sets the show-window flag that the next frame takes, then repaints.
    virtual void show_window() = 0;
    // Sets the quit-requested flag that the next frame takes, then repaints.
    virtual void request_quit() = 0;
    // The "video_popup" setting.
    virtual bool video_popup() = 0;
    // Changes the "video_popup" setting, saves the state at once, then repaints.
    virtual void set_video_popup_and_save(bool on) = 0;
    // Hands an add request to the engine; `source` is "manual" or "browser".
    virtual void submit_add(AddRequest request, std::string source) = 0;
    // Saves the state at once (the last save before a requested exit).
    virtual void save_state() = 0;
};

}  // namespace qvn
