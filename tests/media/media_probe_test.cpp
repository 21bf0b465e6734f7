/*
 * Tests run_media_probe, which runs the fake yt-dlp with -J on a link and fills a ProbeSlot with a
 * VideoInfo. A good answer becomes quality options, sign-in refusals are retried with growing
 * waits, any other error stops the retries, and tool problems become error sentences. The
 * scenario's "probe" array gives the fake's answer per attempt. The fixture's fake clock records
 * each wait instead of sleeping, so retry timings are checked exactly. The last test starts the
 * probe through spawn_media_probe on the runtime and waits for the slot to fill.
 */
#include <gtest/gtest.h>

#include "engine/operations.hpp"
#include "media/probe/media_probe.hpp"
#include "media/video_tool_errors.hpp"
#include "media_fixture.hpp"
#include "support/wait_until.hpp"

namespace qvn {
namespace {

using nlohmann::json;
using test::MediaFixture;

constexpr const char* kLink = "https://video.example/watch?v=abc";

VideoInfo probe(MediaFixture& f) {
    auto slot = std::make_shared<ProbeSlot>();
    // Runs on this thread, so the slot holds a value when the call returns; an empty VideoInfo
    // stands in if it doesn't.
    run_media_probe(kLink, slot, f.engine, *f.services, {});
    auto value = slot->result();
    EXPECT_TRUE(value);
    return value.value_or(VideoInfo{});
}

json sign_in_attempt() {
    return {{"err", json::array({"ERROR: [youtube] abc: Sign in to confirm you're not a bot"})}, {"exit", 1}};
}

TEST(MediaProbe, AnswerBecomesOptions) {
    MediaFixture f;
    f.install_fake_tool();
    {
        std::lock_guard lock(f.engine->state_mutex);
        f.engine->state.settings.media_cookies_browser = "firefox";
    }
    f.scenario({{"probe", json::array({{{"json",
                                         {{"title", "A clip"},
                                          {"channel", "Someone"},
                                          {"duration", 60},
                                          {"formats", json::array({{{"height", 720}, {"vcodec", "avc"}}})}}}}})}});
    const VideoInfo info = probe(f);
    EXPECT_EQ(info.url, kLink);
    EXPECT_EQ(info.title, "A clip");
    EXPECT_EQ(info.uploader, "Someone");
    EXPECT_FALSE(info.status);
    EXPECT_FALSE(info.error);
    // The first option is the 720p choice from the only format, and it carries the probe's title
    // into its spec.
    ASSERT_EQ(info.options.size(), 6u);
    EXPECT_EQ(info.options[0].label, "720p");
    EXPECT_EQ(info.options[0].spec.title, "A clip");

    const auto argv = f.calls().at(0)["argv"].get<std::vector<std::string>>();
    // The browser comes from the engine's settings, and "--" keeps the link after all options.
    EXPECT_EQ(argv, (std::vector<std::string>{"-J", "--no-playlist", "--no-warnings", "--encoding", "utf-8",
                                              "--cookies-from-browser", "firefox", "--", kLink}));
}

TEST(MediaProbe, SignInRetriesWaitLongerEachTime) {
    MediaFixture f;
    f.install_fake_tool();
    f.scenario({{"probe", json::array({sign_in_attempt()})}});
    const VideoInfo info = probe(f);
    EXPECT_EQ(info.error, std::string(kSignInMessage));
    EXPECT_TRUE(info.title.empty());
    EXPECT_TRUE(info.options.empty());
    // Five calls with four waits between them, each one second longer than the last: 4, 5, 6 and 7
    // seconds.
    EXPECT_EQ(f.calls().size(), 5u);
    using std::chrono::seconds;
    const std::vector<Clock::duration> expected{seconds(4), seconds(5), seconds(6), seconds(7)};
    EXPECT_EQ(f.clock.sleeps(), expected);
}

TEST(MediaProbe, OtherErrorEndsTheRetries) {
    MediaFixture f;
    f.install_fake_tool();
    f.scenario({{"probe", json::array({sign_in_attempt(),
                                       {{"err", json::array({"WARNING: x", "ERROR: [generic] abc: Video unavailable"})},
                                        {"exit", 1}}})}});
    const VideoInfo info = probe(f);
    EXPECT_EQ(info.error, "Video unavailable");
    // The second attempt's error is not a sign-in refusal, so retrying stops after two calls and
    // one wait.
    EXPECT_EQ(f.calls().size(), 2u);
    EXPECT_EQ(f.clock.sleeps().size(), 1u);
}

TEST(MediaProbe, ToolProblemsBecomeErrors) {
    struct Case {
        const char* what;
        json attempt;
        std::string error;
        std::chrono::milliseconds limit = std::chrono::seconds(45);
    };
    // Bad JSON gives a fixed sentence. With no ERROR line the non-empty err line is used, trimmed.
    // A hang past the 1500 ms limit gives kUnreachableSiteMessage.
    const Case cases[] = {
        {"bad json", {{"raw", "{not json"}}, "Unexpected answer from yt-dlp"},
        {"no ERROR line", {{"err", json::array({"", "  something broke  "})}, {"exit", 2}}, "something broke"},
        {"too slow", {{"steps", json::array({{{"hang", true}}})}}, std::string(kUnreachableSiteMessage),
         std::chrono::milliseconds(1500)},
    };
    for (const Case& c : cases) {
        auto config = test::offline_config();
        config.probe_limit = c.limit;
        MediaFixture f(config);
        f.install_fake_tool();
        f.scenario({{"probe", json::array({c.attempt})}});
        EXPECT_EQ(probe(f).error, c.error) << c.what;
    }
}

TEST(MediaProbe, MissingToolThatCannotBeFetched) {
    // No fake is installed and fetching yt-dlp from kNowhere fails, yet the link is still set in
    // the result.
    MediaFixture f;
    const VideoInfo info = probe(f);
    ASSERT_TRUE(info.error);
    EXPECT_EQ(info.error->rfind("Couldn't download yt-dlp: ", 0), 0u) << *info.error;
    EXPECT_EQ(info.url, kLink);
}

TEST(MediaProbe, SpawnedThroughTheEngineFillsTheSlot) {
    MediaFixture f;
    f.install_fake_tool();
    f.scenario({{"probe", json::array({{{"json", {{"title", "T"}}}}})}});
    std::atomic<int> repaints{0};
    f.engine->set_repaint([&] { ++repaints; });
    auto slot = std::make_shared<ProbeSlot>();
    spawn_media_probe(f.engine, *f.runtime, kLink, slot);
    // The wait ends only on a value with no status, which is the final result and not the progress
    // message.
    ASSERT_TRUE(test::wait_until([&] {
        auto value = slot->result();
        return value && !value->status;
    }));
    EXPECT_EQ(slot->result()->title, "T");
    EXPECT_GE(repaints.load(), 2);  // "Reading available qualities…", then the result
}

}  // namespace
}  // namespace qvn
