/*
 * Checks the tray's tooltip text and its icon image. tray_tooltip_text counts downloads that are
 * downloading or connecting and sums their speeds. logo_tray_pixmap is compared with render_logo
 * at the centre pixel to show the channels are reordered from RGBA to ARGB.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/desktop/app_tray.hpp"
#include "ui/main_window/frame_rules.hpp"
#include "logo/logo.hpp"

namespace qvn {
namespace {

// A Download with only its status and speed set.
Download download(Status status, double speed) {
    Download d;
    d.status = status;
    d.speed_bps = speed;
    return d;
}

// Downloading 2048 plus Connecting 1024 is 3072 B/s, shown as 3.0 KB/s with a count of 2, and
// Failed is left out despite its 1e9. One at 1536 shows 1.5 KB/s. Paused, Queued and Completed
// leave the bare name, and a negative speed shows as 0 B/s.
TEST(TrayTooltipTest, CountsAndSpeedsOfActiveDownloads) {
    const struct {
        std::vector<Download> downloads;
        std::string text;
    } cases[] = {
        {{}, "Quorvane"},
        {{download(Status::Paused, 5000), download(Status::Queued, 0), download(Status::Completed, 9)}, "Quorvane"},
        {{download(Status::Downloading, 1536)}, "Quorvane \u00b7 1 downloading \u00b7 1.5 KB/s"},
        {{download(Status::Downloading, 2048), download(Status::Connecting, 1024), download(Status::Failed, 1e9)},
         "Quorvane \u00b7 2 downloading \u00b7 3.0 KB/s"},
        {{download(Status::Connecting, -50)}, "Quorvane \u00b7 1 downloading \u00b7 0 B/s"},
    };
    for (const auto& c : cases) EXPECT_EQ(tray_tooltip_text(c.downloads), c.text);
}

TEST(TrayIconImageTest, LogoPixelsAreAlphaRedGreenBlue) {
    const TrayPixmap pixmap = logo_tray_pixmap(32);
    const std::vector<std::uint8_t> rgba = render_logo(32, kLogoLight);
    ASSERT_EQ(pixmap.width, 32);
    ASSERT_EQ(pixmap.height, 32);
    ASSERT_EQ(pixmap.argb.size(), rgba.size());
    // Pixel (16, 16) of a 32-wide image at 4 bytes each: (16 * 32 + 16) * 4 = 2112.
    const std::size_t centre = (16 * 32 + 16) * 4;
    // ARGB byte 0 is alpha, which is RGBA byte 3; bytes 1 to 3 are red, green and blue from RGBA
    // bytes 0 to 2.
    EXPECT_EQ(pixmap.argb[centre], rgba[centre + 3]);
    EXPECT_EQ(pixmap.argb[centre + 1], rgba[centre]);
    EXPECT_EQ(pixmap.argb[centre + 2], rgba[centre + 1]);
    EXPECT_EQ(pixmap.argb[centre + 3], rgba[centre + 2]);
    EXPECT_EQ(pixmap.argb[0], 0);  // the corner lies outside the squircle
}

}  // namespace
}  // namespace qvn
