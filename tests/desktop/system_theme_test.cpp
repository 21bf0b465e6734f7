#include <gtest/gtest.h>

#include <chrono>

#include "host/desktop/system_theme.hpp"
#include "support/portal_settings_stand_in.hpp"
#include "support/private_session_bus.hpp"
#include "support/scoped_env.hpp"
#include "support/virtual_display.hpp"

namespace qvn {
namespace {

constexpr std::uint32_t kDark = 1;
constexpr std::uint32_t kLight = 2;

TEST(SystemThemeTest, TheWindowFollowsTheDesktopsSchemeWithoutARestart) {
    test::VirtualDisplay display;
    test::PrivateSessionBus bus;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    test::ScopedEnv env;
    // Points the window at the virtual display and selects software OpenGL rendering.
    env.set("DISPLAY", display.name()).set("LIBGL_ALWAYS_SOFTWARE", "1").set("LP_NUM_THREADS", "0");
    test::PortalSettingsStandIn portal(bus.address(), kDark);
    ASSERT_TRUE(portal.started());

    auto host = WindowHost::create(WindowOptions{"theme", 200, 120, 0, 0, false});
    ASSERT_TRUE(host) << host.error();
    ASSERT_TRUE(follow_system_theme(**host, {bus.address(), "test-theme"}));

    bool dark_at_start = false;
    bool light_later = false;
    int frames = 0;
    (*host)->run([&] {
        ++frames;
        if (frames == 1) {
            dark_at_start = (*host)->dark();
            portal.set_color_scheme(kLight);  // the change itself wakes the loop
        } else if (!(*host)->dark()) {
            light_later = true;
        }
        if (light_later || frames > 2000) (*host)->request_close();
    });
    EXPECT_TRUE(dark_at_start);
    EXPECT_TRUE(light_later);
}

TEST(SystemThemeTest, WithoutASessionBusTheWindowStaysLight) {
    test::VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    test::ScopedEnv env;
    env.set("DISPLAY", display.name()).set("LIBGL_ALWAYS_SOFTWARE", "1").set("LP_NUM_THREADS", "0");
    auto host = WindowHost::create(WindowOptions{"theme", 200, 120, 0, 0, false});
    ASSERT_TRUE(host) << host.error();
    // An address with no bus behind it makes following fail.
    EXPECT_FALSE(follow_system_theme(**host, {"unix:path=/nonexistent/qvn-bus", "test-theme"}));
    (*host)->run([&] { (*host)->request_close(); });
    EXPECT_FALSE((*host)->dark());
}

}  // namespace
}  // namespace qvn
