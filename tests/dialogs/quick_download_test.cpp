// The quick Download popup frame by frame: the name follows the background task until the user
// types in it.

#include <gtest/gtest.h>

#include "dialog_fixture.hpp"
#include "engine/files/file_names.hpp"
#include "support/painted_text.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/painting/color.hpp"

namespace qvn {
namespace {

using test::DialogFixture;

// Queues one add request from "browser" with the quick popup turned on, then runs two frames;
// callers expect app.quick_download to be set once this returns.
void open_quick(DialogFixture& f, const std::string& url, bool media) {
    f.set_engine([&](EngineState& s) {
        s.settings.quick_popup = true;
        AddRequest r;
        r.url = url;
        r.media = media;
        s.pending_requests.push_back(PendingRequest{r, "browser"});
    });
    f.frame();
    f.frame();
}

// Clicks down the popup until a text field takes the keyboard, then types.
void type_into_name(DialogFixture& f, const std::string& text) {
    // ActiveId is non-zero only once an ImGui item holds the input, so click_down keeps clicking
    // inside "quick-download" until a field has it. A failed ASSERT here returns from this helper
    // only.
    ASSERT_TRUE(f.click_down("quick-download", [] { return GImGui->ActiveId != 0; }));
    f.ui.type_text(text);
    // One more frame lets the popup take in the typed text.
    f.frame();
}

TEST(QuickDownloadFrames, VideoNameFollowsTheProbeUntilTyped) {
    DialogFixture f;
    open_quick(f, "https://www.youtube.com/watch?v=1", false);
    ASSERT_TRUE(f.app.quick_download.has_value());
    // A video address with media set to false still starts exactly one probe, and the name stays
    // empty until the probe reports.
    ASSERT_EQ(f.probes.size(), 1u);
    EXPECT_EQ(f.app.quick_download->name, "");

    // A probe result that still carries a status counts as work in progress, so its title ("not
    // yet") must not reach the name.
    VideoInfo working;
    working.status = "Reading the video\u2026";
    working.title = "not yet";
    f.probe_slot->store(working);
    f.frame();
    EXPECT_EQ(f.app.quick_download->name, "") << "a probe still at work names nothing";

    VideoInfo done;
    // With no status set the probe counts as done, and its title is expected to reach the name
    // only after sanitize_file_name.
    done.title = "Talk: part 1/2";
    f.probe_slot->store(done);
    f.frame();
    EXPECT_EQ(f.app.quick_download->name, sanitize_file_name("Talk: part 1/2"));

    // Typing sets name_edited; from then on a new probe title must leave what the user typed
    // untouched.
    type_into_name(f, "!");
    EXPECT_TRUE(f.app.quick_download->name_edited);
    const std::string typed = f.app.quick_download->name;
    done.title = "Another title";
    f.probe_slot->store(done);
    f.frame();
    EXPECT_EQ(f.app.quick_download->name, typed);
}

TEST(QuickDownloadFrames, FileNameFollowsTheServerUntilTyped) {
    const std::string url = "http://127.0.0.1:9/get?id=7";
    DialogFixture f;
    open_quick(f, url, false);
    ASSERT_TRUE(f.app.quick_download.has_value());
    // f.checks records every address whose link check started; one entry shows the check ran once
    // and was not restarted by later frames.
    EXPECT_EQ(f.checks, std::vector<std::string>{url}) << "exactly one check, never restarted";
    // Before the server answers, the name comes from the address alone.
    EXPECT_EQ(f.app.quick_download->name, file_name_from_url(url));
    LinkInfo info;
    info.url = url;
    info.name = "server name.zip";
    // Storing into the popup's link_check slot plays the part of the server's answer.
    f.app.quick_download->link_check->store(info);
    f.frame();
    EXPECT_EQ(f.app.quick_download->name, "server name.zip");
    type_into_name(f, "x");
    info.name = "later.zip";
    f.app.quick_download->link_check->store(info);
    f.frame();
    // Only inequality is checked, because the field holds whatever text "x" produced when it was
    // typed into it.
    EXPECT_NE(f.app.quick_download->name, "later.zip");
    EXPECT_TRUE(f.app.quick_download->name_edited);
}

// The popup is the whole window at its own size: a long probe error or status wraps inside the
// popup's margins and every word of it is painted.
TEST(QuickDownloadFrames, ALongProbeErrorOrStatusWrapsInsideThePopup) {
    const std::string text =
        "The video tool stopped: the site refused the request for the formats of this page because it "
        "wants a signed-in browser session first";
    // The same long text is tried once as error and once as status, since both are painted the
    // same way.
    for (const bool as_error : {true, false}) {
        SCOPED_TRACE(as_error ? "error" : "status");
        // A 460 by 420 window, so the text is far longer than one line of the popup.
        DialogFixture f({460.0f, 420.0f});
        open_quick(f, "https://www.youtube.com/watch?v=1", false);
        ASSERT_TRUE(f.app.quick_download.has_value());
        ASSERT_NE(f.probe_slot, nullptr);
        VideoInfo probed;
        (as_error ? probed.error : probed.status) = text;
        f.probe_slot->store(probed);
        f.frame();
        f.frame();

        const ImGuiWindow* content = nullptr;
        // The content child is found by the "/quick-download##content_" part of its window name;
        // only active windows count, and the last match wins.
        for (const ImGuiWindow* window : GImGui->Windows) {
            if (window->Active && std::string(window->Name).find("/quick-download##content_") != std::string::npos) content = window;
        }
        ASSERT_NE(content, nullptr);
        const float right = content->Pos.x + content->Size.x;
        // The content's right edge sits 18 pixels inside the 460-pixel window, at 442.
        EXPECT_FLOAT_EQ(right, 460.0f - 18.0f);
        // Painted lines are compared with the text after its blanks are removed, so it does not
        // matter where wrapping broke the lines.
        const std::string wanted = test::without_blanks(text);
        const FontRef label = ui_font(kProportionalFamily, 12.0f);
        // Only text in the palette's secondary colour for the current dark or light mode is
        // counted.
        const ImU32 colour = to_draw_color(make_palette(f.ui.services().dark).text_secondary);
        std::string painted;
        int lines = 0;
        for (const test::PaintedLine& line : test::painted_lines(*content->DrawList)) {
            // Lines in another colour, or whose text is not a piece of the message, are skipped
            // rather than failed.
            if (line.colour != colour || wanted.find(line.text) == std::string::npos) continue;
            SCOPED_TRACE(line.text);
            EXPECT_EQ(line.font, label.font);
            EXPECT_NEAR(line.size, label.size, 0.01f);
            EXPECT_GE(line.left, content->Pos.x);
            EXPECT_LE(line.right, right);
            painted += line.text;
            ++lines;
        }
        EXPECT_EQ(painted, wanted) << "all of it painted";
        // At least two matching lines show that the message was wrapped and not painted on a
        // single line.
        EXPECT_GE(lines, 2) << "over several lines";
    }
}

}  // namespace
}  // namespace qvn
