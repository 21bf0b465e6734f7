/*
 * Starts dbus-daemon listening on a socket in the object's temporary folder and takes the bus
 * address it prints on descriptor 3; the address stays empty if the daemon fails to start or print
 * it.
 */
#include "support/private_session_bus.hpp"

#include <chrono>

namespace qvn::test {

namespace {
constexpr int kAddressFd = 3;
}

PrivateSessionBus::PrivateSessionBus() {
    ChildOptions options;
    options.argv = {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--nosyslog",
                    "--address=unix:dir=" + folder_.path().string(), "--print-address=" + std::to_string(kAddressFd)};
    options.report_fd = kAddressFd;
    daemon_ = std::make_unique<ChildProcess>(options);
    if (!daemon_->started()) return;
    address_ = daemon_->read_report_line(std::chrono::seconds(20)).value_or("");
}

}  // namespace qvn::test
