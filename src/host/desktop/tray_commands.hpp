#pragma once
// What the tray asks of the main window, and the channel that carries it: the tray's thread sends
// without ever blocking, the window takes everything waiting once per frame.

#include <mutex>
#include <vector>

#include "ui/app/tray_command.hpp"

namespace qvn {

class TrayCommandChannel {
public:
    void send(TrayCommand command) {
        std::lock_guard lock(mutex_);
        waiting_.push_back(command);
    }
    // Every command sent since the last call, in the order sent.
    std::vector<TrayCommand> receive_all() {
        std::lock_guard lock(mutex_);
        std::vector<TrayCommand> commands;
        commands.swap(waiting_);
        return commands;
    }

private:
    std::mutex mutex_;
    std::vector<TrayCommand> waiting_;
};

}  // namespace qvn
