// The dialogs' running texts are painted at the body size, read back from the glyphs each frame
// paints: a text drawn at a size of its own stands out against the labels beside it.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dialog_fixture.hpp"
#include "support/painted_text.hpp"
#include "ui/painting/color.hpp"
#include "ui/wrapped_text.hpp"

namespace qvn {
namespace {

using test::DialogFixture;
using test::PaintedLine;

// A video page link, so opening the dialog with it starts a media probe the test can answer
// through probe_slot.
constexpr const char* kVideoPage = "https://www.youtube.com/watch?v=abc";

// Opens the dialog with the link and moves its clock a second, after which a probe must have
// started. With neither status nor error the probe stays unanswered; otherwise the stored info is
// drawn by one more frame.
void show_probe(DialogFixture& f, std::optional<std::string> status, std::optional<std::string> error) {
    f.open_with(kVideoPage);
    f.frame_after(1000);
    ASSERT_NE(f.probe_slot, nullptr);
    if (!status && !error) return;  // still reading
    VideoInfo info;
    info.url = kVideoPage;
    info.status = std::move(status);
    info.error = std::move(error);
    f.probe_slot->store(info);
    f.frame();
}

// Each case opens its window in a fresh fixture and finds every painted line showing the case's
// text. Each of those lines must use body_font()'s font and size.
TEST(DialogTextSize, RunningTextsAreAtTheBodySize) {
    struct Case {
        const char* name;
        const char* window;
        std::string text;
        std::function<void(DialogFixture&)> open;
    };
    const std::string long_error =
        "The page couldn't be read: the site answered with an error while the video tool asked for the formats";
    const Case cases[] = {
        {"the Clear window's switch label", "clear-downloads", "Also delete the files from disk",
         [](DialogFixture& f) {
             f.harness.add_record(Status::Completed, "done.zip");  // the switch shows when there is something to clear
             f.app.clear_dialog = 0;
         }},
        {"several links", "new-download", "2 links will be added.",
         [](DialogFixture& f) { f.open_with("http://127.0.0.1:9/a.zip\nhttp://127.0.0.1:9/b.zip"); }},
        {"the connections value", "new-download", "8",
         [](DialogFixture& f) {
             f.set_engine([](EngineState& s) { s.settings.connections = 8; });
             f.open_with("");
         }},
        {"the probe not yet answered", "new-download", "Reading the page\u2026",
         [](DialogFixture& f) { show_probe(f, std::nullopt, std::nullopt); }},
        {"the probe's status", "new-download", "Getting the video tool\u2026",
         [](DialogFixture& f) { show_probe(f, "Getting the video tool\u2026", std::nullopt); }},
        {"the probe's error", "new-download", long_error,
         [&](DialogFixture& f) { show_probe(f, std::nullopt, long_error); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogFixture f;
        f.frame();
        c.open(f);
        // Two frames pass after opening before anything is checked; by then the case's window must
        // be active.
        f.frame();
        f.frame();
        ASSERT_NE(ImGui::FindWindowByName(c.window), nullptr);
        ASSERT_TRUE(ImGui::FindWindowByName(c.window)->Active) << c.window << " is drawn";
        // Keeps the painted lines of drawn windows that show the text; the long error can wrap
        // over several lines, and each is checked.
        const std::vector<PaintedLine> lines = test::lines_showing(test::painted_lines_of_drawn_windows(), c.text);
        ASSERT_FALSE(lines.empty()) << "\"" << c.text << "\" is painted";
        const FontRef body = body_font();
        for (const PaintedLine& line : lines) {
            EXPECT_EQ(line.font, body.font) << line.text;
            // A tolerance of 0.01 allows for floating-point sizes.
            EXPECT_NEAR(line.size, body.size, 0.01f) << line.text << ": drawn at " << line.size << ", the body is "
                                                      << body.size;
        }
    }
}

}  // namespace
}  // namespace qvn
