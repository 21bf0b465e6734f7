/*
 * Tests the pure functions that turn a media download's settings into the yt-dlp command line: the
 * format selector, the whole argument list in order, output name templates, speed limits, cookie
 * arguments and the web-address check. video_run gives a baseline video run that each test
 * changes, and value_of and has search the resulting argument vector. No process is started; every
 * check compares strings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "media/run/media_command.hpp"

namespace qvn {
namespace {

// Baseline values that appear literally in the expected arguments, for example max_retries 5
// becomes "--retries" "5". Height, speed limit, referrer and user agent are left unset.
MediaRunSnapshot video_run() {
    MediaRunSnapshot run;
    run.url = "https://video.example/watch?v=1";
    run.dir = "/home/u/Downloads";
    run.max_retries = 5;
    run.media.mode = MediaMode::Video;
    return run;
}

// The arguments that follow `name`, or nothing when it is absent.
std::optional<std::string> value_of(const std::vector<std::string>& args, const std::string& name) {
    // Only the first occurrence of name counts; a name that is the last argument has no value and
    // gives nullopt.
    auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end() || it + 1 == args.end()) return std::nullopt;
    return *(it + 1);
}

bool has(const std::vector<std::string>& args, const std::string& name) {
    return std::find(args.begin(), args.end(), name) != args.end();
}

// The two audio modes share "ba/b". A height puts a filtered pair in front of the unfiltered
// fallback, and portrait switches the filter from height to width with the same number.
TEST(MediaCommand, FormatSelectors) {
    MediaSpec spec;
    spec.mode = MediaMode::Audio;
    EXPECT_EQ(build_format_selector(spec), "ba/b");
    spec.mode = MediaMode::Mp3;
    EXPECT_EQ(build_format_selector(spec), "ba/b");
    spec.mode = MediaMode::Video;
    EXPECT_EQ(build_format_selector(spec), "bv*+ba/b");
    spec.height = 720;
    EXPECT_EQ(build_format_selector(spec), "bv*[height<=720]+ba/b[height<=720]/bv*+ba/b");
    spec.portrait = true;
    EXPECT_EQ(build_format_selector(spec), "bv*[width<=720]+ba/b[width<=720]/bv*+ba/b");
}

// Pins every argument and its order: 1024 * 1024 bytes per second is passed as "1024K", an ffmpeg
// location allows the bv*+ba merge into mp4, the cookie pair comes last among the options, and
// "--" and the address close the line.
TEST(MediaCommand, WholeVideoCommandLineInOrder) {
    MediaRunSnapshot run = video_run();
    run.media.height = 1080;
    run.referrer = "https://ref.example/";
    run.user_agent = "UA/1";
    run.speed_limit = 1024 * 1024;
    const auto args = build_download_arguments(run, std::filesystem::path("/tools"), "/data/media-7.path", "firefox");
    const std::vector<std::string> expected{
        "--newline", "--no-colors", "--no-playlist", "--continue", "--no-mtime", "--encoding", "utf-8",
        "--concurrent-fragments", "8", "--retries", "5", "--fragment-retries", "10", "--progress-template",
        "download:QVNPROG %(progress.downloaded_bytes)s %(progress.total_bytes)s "
        "%(progress.total_bytes_estimate)s %(progress.speed)s",
        "--print-to-file", "after_move:filepath", "/data/media-7.path", "-P", "/home/u/Downloads", "-o",
        "%(title).150B [%(id)s].%(ext)s", "-f", "bv*[height<=1080]+ba/b[height<=1080]/bv*+ba/b",
        "--merge-output-format", "mp4", "--ffmpeg-location", "/tools", "--limit-rate", "1024K", "--referer",
        "https://ref.example/", "--user-agent", "UA/1", "--cookies-from-browser", "firefox", "--",
        "https://video.example/watch?v=1"};
    EXPECT_EQ(args, expected);
}

TEST(MediaCommand, FormatChoiceByModeAndFfmpeg) {
    struct Case {
        MediaMode mode;
        std::optional<std::uint32_t> height;
        std::optional<std::uint32_t> kbps;
        bool ffmpeg;
        std::vector<std::string> format_part;
    };
    // Without ffmpeg a video asks for one ready-made file ("b[...]/b"), and a video with no height
    // still gets a filter, with 10000. For Mp3, kbps 192 becomes "192K" and no kbps gives "0".
    const Case cases[] = {
        {MediaMode::Video, 720, {}, false, {"-f", "b[height<=720]/b"}},
        {MediaMode::Video, {}, {}, false, {"-f", "b[height<=10000]/b"}},
        {MediaMode::Video, {}, {}, true, {"-f", "bv*+ba/b", "--merge-output-format", "mp4"}},
        {MediaMode::Audio, {}, {}, false, {"-f", "ba/b"}},
        {MediaMode::Mp3, {}, {}, true, {"-f", "ba/b", "-x", "--audio-format", "mp3", "--audio-quality", "0"}},
        {MediaMode::Mp3, {}, 192, true, {"-f", "ba/b", "-x", "--audio-format", "mp3", "--audio-quality", "192K"}},
    };
    for (const Case& c : cases) {
        MediaRunSnapshot run = video_run();
        run.media.mode = c.mode;
        run.media.height = c.height;
        run.media.kbps = c.kbps;
        const std::optional<std::filesystem::path> ffmpeg =
            c.ffmpeg ? std::optional<std::filesystem::path>("/ff") : std::nullopt;
        const auto args = build_download_arguments(run, ffmpeg, "/p", "");
        auto start = std::find(args.begin(), args.end(), "-f");
        ASSERT_NE(start, args.end());
        // Only the slice that starts at "-f" and has the expected length is compared, so arguments
        // after the format part don't affect the result.
        const std::vector<std::string> part(start, start + static_cast<std::ptrdiff_t>(c.format_part.size()));
        EXPECT_EQ(part, c.format_part);
        EXPECT_EQ(has(args, "--ffmpeg-location"), c.ffmpeg);
        EXPECT_EQ(has(args, "--merge-output-format"), c.ffmpeg && c.mode == MediaMode::Video);
        // The empty browser string passed above must produce no cookie arguments.
        EXPECT_FALSE(has(args, "--cookies-from-browser"));
    }
}

TEST(MediaCommand, OutputTemplates) {
    // No name or a blank one gives the title-and-id template. A given name is trimmed and '%' is
    // doubled so yt-dlp keeps it literally. '/' becomes '_', so "../../.bashrc" becomes
    // "_.._.bashrc". A bare ".." falls back to the default.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, "%(title).150B [%(id)s].%(ext)s"},
        {"   ", "%(title).150B [%(id)s].%(ext)s"},
        {"100% live", "100%% live.%(ext)s"},
        {"  My clip  ", "My clip.%(ext)s"},
        // A name never leaves the download folder: separators are no longer separators.
        {"../../.bashrc", "_.._.bashrc.%(ext)s"},
        {"/etc/passwd", "_etc_passwd.%(ext)s"},
        {"..", "%(title).150B [%(id)s].%(ext)s"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(output_template(name), expected) << name.value_or("<none>");
}

TEST(MediaCommand, SpeedLimits) {
    struct Case {
        std::uint64_t own;
        std::uint64_t settings_kib;
        std::optional<std::string> passed;
    };
    // A nonzero own limit in bytes wins and is passed in whole KiB: 2048 becomes "2K". The
    // settings limit, already in KiB, applies only when the own limit is 0. An own limit of 100
    // bytes rounds to 0 KiB, so no argument is passed and the settings value is not used either.
    const Case cases[] = {{1024 * 1024, 0, "1024K"}, {0, 0, std::nullopt}, {100, 500, std::nullopt},
                          {0, 500, "500K"}, {2048, 500, "2K"}};
    for (const Case& c : cases) {
        MediaRunSnapshot run = video_run();
        run.speed_limit = c.own;
        run.settings_speed_limit_kib = c.settings_kib;
        EXPECT_EQ(value_of(build_download_arguments(run, std::nullopt, "/p", ""), "--limit-rate"), c.passed);
    }
}

TEST(MediaCommand, CookieArgumentsAndAddressAfterOptions) {
    EXPECT_TRUE(build_cookie_args("").empty());
    EXPECT_EQ(build_cookie_args("Firefox"), (std::vector<std::string>{"--cookies-from-browser", "Firefox"}));
    // The browser name is passed exactly as given, including its case and surrounding spaces.
    EXPECT_EQ(build_cookie_args(" chrome "), (std::vector<std::string>{"--cookies-from-browser", " chrome "}));

    MediaRunSnapshot run = video_run();
    // An address containing an option-like text must still come after "--", so yt-dlp reads it as
    // an address and not as an option.
    run.url = "https://x.example/--exec=rm";
    const auto args = build_download_arguments(run, std::nullopt, "/p", "");
    ASSERT_GE(args.size(), 2u);
    EXPECT_EQ(args[args.size() - 2], "--");
    EXPECT_EQ(args.back(), run.url);
}

// Only http and https addresses pass; anything starting with '-', other schemes and the empty
// string are refused.
TEST(MediaCommand, OnlyWebAddressesGoToTheTool) {
    EXPECT_TRUE(is_web_address("https://a.example/v"));
    EXPECT_TRUE(is_web_address("http://a.example/v"));
    EXPECT_FALSE(is_web_address("-o/etc/x"));
    EXPECT_FALSE(is_web_address("file:///etc/passwd"));
    EXPECT_FALSE(is_web_address("ftp://a.example/v"));
    EXPECT_FALSE(is_web_address(""));
}

}  // namespace
}  // namespace qvn
