#pragma once
// One thread that owns a bus connection: it dispatches the connection's messages and runs work
// handed to it by other threads. An eventfd wakes it for new work and for its end.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dbus/bus_handles.hpp"
#include "platform/result.hpp"
#include "platform/unique_fd.hpp"

namespace qvn {

class BusLoop {
public:
    using Work = std::function<void(sd_bus*)>;

    // Starts the thread `thread_name` serving `bus`; objects and matches may be added to the bus
    // before the call. From then on only the loop's thread touches the bus.
    static Result<std::unique_ptr<BusLoop>> start(std::string thread_name, BusPtr bus);
    // Ends the thread and closes the connection; no callback of the bus runs afterwards.
    ~BusLoop();
    BusLoop(const BusLoop&) = delete;
    BusLoop& operator=(const BusLoop&) = delete;

    // Thread-safe: runs `work` on the loop's thread soon, in the order posted.
    void post(Work work);

private:
    BusLoop(BusPtr bus, UniqueFd wake);
    void run(const std::stop_token& stop);
    void run_posted_work();
    void wake();

    BusPtr bus_;
    UniqueFd wake_;
    std::mutex mutex_;
    std::vector<Work> posted_;
    std::jthread thread_;
};

}  // namespace qvn
