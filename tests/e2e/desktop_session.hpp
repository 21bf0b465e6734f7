#pragma once
// The program in a desktop session of the test's own: a virtual display (Xvfb via -displayfd) for
// its window and the clipboard, and a private session bus where a tray may be stood in.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "sandbox.hpp"
#include "support/private_session_bus.hpp"
#include "support/virtual_display.hpp"

namespace qvn::test {

inline constexpr std::chrono::milliseconds kSessionPoll{50};

// The addresses of the downloads in the sandbox's state.json, in order.
std::vector<std::string> saved_urls(const Sandbox& sandbox);
// The status of the download of `url` in state.json; empty when there is none.
std::string saved_status(const Sandbox& sandbox, const std::string& url);

class DesktopSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(display_.name().empty()) << "Xvfb did not start";
        ASSERT_FALSE(bus_.address().empty()) << "dbus-daemon did not start";
        join_session(sandbox_);
    }

    // Programs started from `sandbox` run with their window, in this session.
    void join_session(Sandbox& sandbox) const {
        sandbox.set_environment("QVN_TEST_WINDOWLESS", "0");
        sandbox.set_environment("DISPLAY", display_.name());
        sandbox.set_environment("DBUS_SESSION_BUS_ADDRESS", bus_.address());
        sandbox.set_environment("LIBGL_ALWAYS_SOFTWARE", "1");
        sandbox.set_environment("LP_NUM_THREADS", "0");
    }

    VirtualDisplay display_;
    PrivateSessionBus bus_;
    Sandbox sandbox_;
};

}  // namespace qvn::test
