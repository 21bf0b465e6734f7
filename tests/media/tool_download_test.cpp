/*
 * Checks how ensure_video_tool fetches yt-dlp over HTTPS into the fixture's tools folder, marks it
 * and reports progress texts. It also checks that refused answers leave no files behind, that two
 * concurrent first uses share one fetch, and that an old marker starts one background update. The
 * notices from update_video_engine are checked last. Bodies are served as hex from an HTTPS test
 * server, and config_for points the tool URLs at it and trusts its CA file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <future>
#include <mutex>

#include "media/tools/tool_download.hpp"
#include "media/tools/video_tool.hpp"
#include "media_fixture.hpp"
#include "support/http_test_server.hpp"
#include "support/https_test_server.hpp"
#include "support/wait_until.hpp"

namespace qvn {
namespace {

using nlohmann::json;
using test::MediaFixture;

// Turns each byte into two lowercase hex digits, high half first, so 0x7f becomes 7f. The test
// server's body_hex routes take bodies in this form.
std::string hex_of(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// A small "program": the head of an x86-64 ELF executable, padded to `size` bytes.
std::string elf_program(std::size_t size = 1000) {
    std::string body(size, 'p');
    body.replace(0, 4, "\x7f" "ELF");
    body[4] = 2;
    body[5] = 1;
    body[16] = 2;
    body[17] = 0;
    body[18] = 62;
    body[19] = 0;
    return body;
}

MediaConfig config_for(const test::HttpsTestServer& server) {
    MediaConfig config = test::offline_config();
    config.yt_dlp_url = server.url("/yt-dlp");
    config.ffmpeg_url = server.url("/ffmpeg.tar.xz");
    config.ca_file = server.ca_file().string();
    return config;
}

// Collects the progress texts a tool step reports.
struct Texts {
    std::mutex mutex;
    std::vector<std::string> all;
    // The lock lets the sink be called from any thread while the test later reads all.
    ProgressSink sink() {
        return [this](std::string text) {
            std::lock_guard lock(mutex);
            all.push_back(std::move(text));
        };
    }
};

// Lists any file in the tools folder whose name holds .download, so a test can demand that none
// remains.
std::vector<std::string> leftovers(const std::filesystem::path& tools) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tools)) {
        const std::string name = entry.path().filename();
        if (name.find(".download") != std::string::npos) names.push_back(name);
    }
    return names;
}

TEST(ToolDownload, FirstUseFetchesAndMarks) {
    test::HttpsTestServer server;
    ASSERT_TRUE(server.running());
    // With length false the server declares no length, so no percentages can be reported and only
    // the opening text appears.
    server.set_routes({{"/yt-dlp", {{"body_hex", hex_of(elf_program())}, {"length", false}}}});
    MediaFixture f(config_for(server));
    Texts texts;
    auto tool = ensure_video_tool(*f.engine, *f.services, texts.sink(), {});
    ASSERT_TRUE(tool) << tool.error();
    EXPECT_EQ(*tool, f.tools() / "yt-dlp");
    EXPECT_EQ(test::read_file(*tool), elf_program());
    struct stat info {};
    ASSERT_EQ(::stat(tool->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_TRUE(std::filesystem::exists(f.tools() / "yt-dlp.updated"));
    EXPECT_EQ(texts.all, std::vector<std::string>{"Setting up the video engine\u2026"});  // no length, no percentages
    EXPECT_TRUE(leftovers(f.tools()).empty());
}

TEST(ToolDownload, PercentagesWhenTheLengthIsDeclared) {
    test::HttpsTestServer server;
    ASSERT_TRUE(server.running());
    // A 200,000-byte body with its length declared lets the step report percentages, ending at
    // 100%.
    server.set_routes({{"/yt-dlp", {{"body_hex", hex_of(elf_program(200000))}}}});
    MediaFixture f(config_for(server));
    Texts texts;
    ASSERT_TRUE(ensure_video_tool(*f.engine, *f.services, texts.sink(), {}));
    ASSERT_GE(texts.all.size(), 2u);
    EXPECT_EQ(texts.all.front(), "Setting up the video engine\u2026");
    EXPECT_EQ(texts.all.back(), "Setting up the video engine\u2026 100%");
}

TEST(ToolDownload, RefusedDownloadsLeaveNothing) {
    test::HttpsTestServer server;
    ASSERT_TRUE(server.running());
    // A real program over plain http: only the scheme rule stands between it and tools/.
    test::HttpTestServer plain;
    plain.route("/yt-dlp", test::RouteConfig{.body = elf_program()});
    const std::string not_program = "<html>Rate limited</html>";
    // Each route fails in a different way: a 404, a body cut after 400 of its 1000 bytes, an HTML
    // page instead of a program, and a redirect to the plain http server.
    server.set_routes({
        {"/missing", {{"status", 404}}},
        {"/short", {{"body_hex", hex_of(elf_program())}, {"cut_after", 400}}},
        {"/page", {{"body_hex", hex_of(not_program)}}},
        {"/to-http", {{"status", 302}, {"headers", {{"Location", plain.url("/yt-dlp")}}}}},
    });
    struct Case {
        std::string url;
        std::string error;  // what the text must hold
    };
    const Case cases[] = {
        {server.url("/missing"), "Couldn't download yt-dlp: HTTP 404 Not Found for " + server.url("/missing")},
        {server.url("/short"), "Couldn't download yt-dlp: "},
        {server.url("/page"), "not a program for this computer"},
        {server.url("/to-http"), "Couldn't download yt-dlp: redirect to a URL scheme that is not allowed"},
        {plain.url("/yt-dlp"), "Couldn't download yt-dlp: URL scheme is not allowed"},
    };
    // A fresh fixture per case means each check of the tools folder sees only that case's attempt:
    // no tool, no marker and no leftover download file.
    for (const Case& c : cases) {
        MediaConfig config = config_for(server);
        config.yt_dlp_url = c.url;
        MediaFixture f(config);
        auto tool = ensure_video_tool(*f.engine, *f.services, [](std::string) {}, {});
        ASSERT_FALSE(tool) << c.url;
        EXPECT_NE(tool.error().find(c.error), std::string::npos) << tool.error();
        EXPECT_FALSE(std::filesystem::exists(f.tools() / "yt-dlp")) << c.url;
        EXPECT_FALSE(std::filesystem::exists(f.tools() / "yt-dlp.updated")) << c.url;
        EXPECT_TRUE(leftovers(f.tools()).empty()) << c.url;
    }
    // Refused before a byte was asked for, not after.
    EXPECT_TRUE(plain.requests("/yt-dlp").empty());
}

TEST(ToolDownload, TwoFirstUsesMakeOneFetch) {
    test::HttpsTestServer server;
    ASSERT_TRUE(server.running());
    // The 0.3 s delay keeps the first fetch open while the second call arrives. A single request
    // then shows that the two calls shared one fetch.
    server.set_routes({{"/yt-dlp", {{"body_hex", hex_of(elf_program())}, {"delay", 0.3}}}});
    MediaFixture f(config_for(server), false);
    auto first = std::async(std::launch::async, [&] { return ensure_video_tool(*f.engine, *f.services, [](std::string) {}, {}); });
    auto second = std::async(std::launch::async, [&] { return ensure_video_tool(*f.engine, *f.services, [](std::string) {}, {}); });
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
    EXPECT_EQ(server.requests_for("/yt-dlp"), 1);
}

TEST(ToolDownload, ScriptFormOfTheToolIsAccepted) {
    test::HttpsTestServer server;
    ASSERT_TRUE(server.running());
    // A body that starts with a shebang line is accepted as a program, as well as an ELF head.
    server.set_routes({{"/yt-dlp", {{"body_hex", hex_of(std::string("#!/usr/bin/env python3\nPK\x03\x04rest", 32))}}}});
    MediaFixture f(config_for(server));
    EXPECT_TRUE(ensure_video_tool(*f.engine, *f.services, [](std::string) {}, {}));
}

// Traced: the old marker is due, yet the call still returns the installed tool. Afterwards the
// marker is no longer due, and one -U call runs in the background. A second call starts no further
// update once the running tasks have finished.
TEST(VideoToolRefresh, DueMarkerStartsOneBackgroundUpdate) {
    MediaFixture f;
    f.install_fake_tool();
    f.scenario(json::object());
    test::write_file(f.tools() / "yt-dlp.updated", "2000-01-01T00:00:00+00:00");
    auto tool = ensure_video_tool(*f.engine, *f.services, [](std::string) {}, {});
    ASSERT_TRUE(tool);
    EXPECT_FALSE(tool_refresh_due(read_tool_marker(f.tools() / "yt-dlp.updated"), f.engine->wall_now()));
    ASSERT_TRUE(test::wait_until([&] { return f.calls().size() == 1; }));
    EXPECT_EQ(f.calls()[0]["argv"], json::array({"-U"}));
    ASSERT_TRUE(ensure_video_tool(*f.engine, *f.services, [](std::string) {}, {}));
    ASSERT_TRUE(test::wait_until([&] { return f.runtime->running_task_count() == 0; }));
    EXPECT_EQ(f.calls().size(), 1u);
}

TEST(VideoToolUpdate, ResultTexts) {
    struct Case {
        const char* what;
        json update;
        std::string version;
        std::string notice;
    };
    // An empty output with an empty version gives empty brackets. A failed update that exits with
    // 1 shows its error line after the failure text.
    const Case cases[] = {
        {"updated", {{"out", json::array({"Updating to stable@2026.02.02", "Updated yt-dlp to stable@2026.02.02"})}},
         "2026.02.02", "Video engine: Updated to 2026.02.02"},
        {"current", {{"out", json::array({"yt-dlp is up to date (stable@2026.01.01)", "updated"})}}, "2026.01.01",
         "Video engine: Up to date (2026.01.01)"},
        {"no version", {{"out", json::array()}}, "", "Video engine: Up to date ()"},
        {"failed", {{"err", json::array({"ERROR: Unable to write to /x: Permission denied"})}, {"exit", 1}}, "1",
         "Couldn't update the video engine: ERROR: Unable to write to /x: Permission denied"},
    };
    for (const Case& c : cases) {
        MediaFixture f;
        f.install_fake_tool();
        f.scenario({{"update", c.update}, {"version", c.version}});
        update_video_engine(*f.engine, *f.services, {});
        std::lock_guard lock(f.engine->state_mutex);
        EXPECT_EQ(f.engine->state.load_notice, c.notice) << c.what;
    }
    // With no tool installed, the update's notice nests the download failure inside the update
    // failure. rfind at position 0 tests for that prefix.
    MediaFixture absent;
    update_video_engine(*absent.engine, *absent.services, {});
    std::lock_guard lock(absent.engine->state_mutex);
    ASSERT_TRUE(absent.engine->state.load_notice);
    EXPECT_EQ(absent.engine->state.load_notice->rfind("Couldn't update the video engine: Couldn't download yt-dlp: ", 0), 0u);
}

}  // namespace
}  // namespace qvn
