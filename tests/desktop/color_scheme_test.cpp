/*
 * Checks the colour-scheme watcher and the one-shot read on a private session bus, where a test
 * portal answers with a given scheme value. The watcher's change callback is counted in changes_.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/dbus/color_scheme_watcher.hpp"
#include "support/portal_settings_stand_in.hpp"
#include "support/private_session_bus.hpp"
#include "support/wait_until.hpp"

namespace qvn {
namespace {

using test::PortalSettingsStandIn;
using test::wait_until;

// Scheme values as the portal sends them; in the cases below only 1 reads as dark.
constexpr std::uint32_t kNoPreference = 0;
constexpr std::uint32_t kDark = 1;
constexpr std::uint32_t kLight = 2;

class ColorSchemeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(bus_.address().empty()) << "dbus-daemon did not start"; }

    std::unique_ptr<ColorSchemeWatcher> start_watcher() {
        auto watcher = ColorSchemeWatcher::start([this] { ++changes_; }, {bus_.address(), "test-theme"});
        EXPECT_TRUE(watcher) << (watcher ? "" : watcher.error());
        // A failed start has already failed the test; null then makes the caller's ASSERT stop it.
        return watcher ? std::move(*watcher) : nullptr;
    }

    test::PrivateSessionBus bus_;
    std::atomic<int> changes_{0};
};

TEST_F(ColorSchemeTest, ReadsThePreferenceAtStart) {
    const struct {
        std::uint32_t scheme;
        bool dark;
    } cases[] = {{kDark, true}, {kLight, false}, {kNoPreference, false}, {7, false}};
    for (const auto& c : cases) {
        // Each case gets its own portal, gone at the end of its iteration, and a fresh watcher.
        PortalSettingsStandIn portal(bus_.address(), c.scheme);
        ASSERT_TRUE(portal.started());
        auto watcher = start_watcher();
        ASSERT_TRUE(watcher);
        EXPECT_EQ(watcher->prefers_dark(), c.dark) << c.scheme;
        EXPECT_EQ(read_system_prefers_dark({bus_.address(), ""}), c.dark) << "asked once, " << c.scheme;
    }
    // After the last portal has gone, and with a bus that can't be reached, the read gives light.
    EXPECT_FALSE(read_system_prefers_dark({bus_.address(), ""})) << "no portal";
    EXPECT_FALSE(read_system_prefers_dark({"unix:path=/nonexistent/bus", ""})) << "no bus";
    EXPECT_EQ(changes_.load(), 0);  // the answer at start is no change
}

TEST_F(ColorSchemeTest, FollowsChangesAndIsLightWithoutPortal) {
    auto watcher = start_watcher();
    ASSERT_TRUE(watcher);
    // Started with no portal on the bus: light.
    EXPECT_FALSE(watcher->prefers_dark());
    {
        // A portal that comes later is asked at once.
        PortalSettingsStandIn portal(bus_.address(), kDark);
        ASSERT_TRUE(portal.started());
        ASSERT_TRUE(wait_until([&] { return watcher->prefers_dark(); }));
        portal.set_color_scheme(kLight);
        ASSERT_TRUE(wait_until([&] { return !watcher->prefers_dark(); }));
        portal.set_color_scheme(kDark);
        ASSERT_TRUE(wait_until([&] { return watcher->prefers_dark(); }));
    }
    EXPECT_TRUE(wait_until([&] { return !watcher->prefers_dark(); }));  // the portal went away
    // Four changes: dark when the portal appears, then light, then dark, then light once it has
    // gone.
    EXPECT_EQ(changes_.load(), 4);
}

}  // namespace
}  // namespace qvn
