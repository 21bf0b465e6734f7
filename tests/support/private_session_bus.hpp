#pragma once
// A D-Bus session bus of a test's own: a dbus-daemon listening in a temporary folder, ended with
// the object. Nothing else on the machine sees it.

#include <memory>
#include <string>

#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace qvn::test {

class PrivateSessionBus {
public:
    PrivateSessionBus();
    // Empty when the daemon did not start.
    const std::string& address() const { return address_; }

private:
    TempDir folder_{"qvn-bus"};
    std::unique_ptr<ChildProcess> daemon_;
    std::string address_;
};

}  // namespace qvn::test
