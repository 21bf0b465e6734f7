/*
 * Drives the network window through whole frames, counting calls to a replaced adapter lister to
 * time its refresh.
 */
#include <gtest/gtest.h>

#include "main_window/frame_fixture.hpp"

namespace qvn {
namespace {

using test::FrameFixture;

TEST(CombineWindowPlace, OpensInsideTheWindowRefreshesEveryThreeSecondsAndCloses) {
    FrameFixture f(MainAppStart{"guide", false});
    f.app.view = SidebarView::History;  // no speed card, whose survey would hold the refresh back
    int listings = 0;
    // Replaces the system listing so the test counts refreshes and decides which adapters are
    // shown.
    f.app.list_usable_adapters = [&] {
        ++listings;
        return std::vector<NetworkAdapter>{{"wlan0", "10.0.0.9"}};
    };
    f.frame();
    EXPECT_TRUE(f.window_drawn("Combine Internet Connections"));
    EXPECT_EQ(listings, 1);
    EXPECT_EQ(f.app.adapters.size(), 1u);
    f.advance(std::chrono::seconds(3));
    f.frame();
    // At exactly 3 s there is no refresh yet; one more millisecond brings the second listing, so
    // the period must be passed, not just reached.
    EXPECT_EQ(listings, 1);
    f.advance(std::chrono::milliseconds(1));
    f.frame();
    EXPECT_EQ(listings, 2);
    ImGuiWindow* window = ImGui::FindWindowByName("Combine Internet Connections");
    ASSERT_NE(window, nullptr);
    EXPECT_LE(window->Size.x, 600.0f);
    EXPECT_LE(window->Size.y, 720.0f);
    ASSERT_TRUE(f.click_down("Combine Internet Connections", [&] { return !f.app.network_window_open; }));
    f.frame();
    EXPECT_FALSE(f.window_drawn("Combine Internet Connections"));
}

}  // namespace
}  // namespace qvn
