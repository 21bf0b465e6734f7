/*
 * Tests run_media_download and the job around it against the fake yt-dlp script, which follows a
 * JSON scenario: progress lines, the final file, error sentences, pipe handling, stopping, the
 * checks made before any process starts, and when ffmpeg is looked for. Each scenario step makes
 * the fake print a line, write raw bytes or a flood, create a file, start a grandchild or hang.
 * The fixture's calls() reads back the argv, environment and descriptors recorded for each call.
 * The second namespace block drives the same work through start_download and pause_download, and
 * calls follow_video_tool_output directly to see how a late progress line meets a pause.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <future>
#include <thread>

#include "engine/operations.hpp"
#include "media/run/media_download.hpp"
#include "media/video_tool_errors.hpp"
#include "media_fixture.hpp"
#include "support/scoped_env.hpp"
#include "support/wait_until.hpp"

namespace qvn {
namespace {

using nlohmann::json;
using test::MediaFixture;

MediaSpec video(std::optional<std::uint32_t> height = std::nullopt) {
    MediaSpec spec;
    spec.mode = MediaMode::Video;
    spec.height = height;
    return spec;
}

// Defaults to a fresh JobShared and an empty browser, so no cookie arguments are added unless a
// test passes a browser.
Result<void> run(MediaFixture& f, std::uint64_t id, const JobShared& job = {}, std::string cookies = "") {
    return run_media_download(*f.engine, *f.services, cookies, job, id);
}

bool process_gone(pid_t pid) {
    // Signal 0 sends nothing and only checks whether the process exists; a nonzero return means it
    // is gone.
    if (::kill(pid, 0) != 0) return true;
    // A zombie waiting for its new parent counts as ended.
    std::string stat;
    try {
        stat = test::read_file("/proc/" + std::to_string(pid) + "/stat");
    } catch (const std::exception&) {
        return true;  // it went away between the two looks
    }
    // The state letter follows ") " after the command name. The last ')' is searched because the
    // name itself may contain one. An unexpected layout counts as still running.
    const auto close = stat.rfind(')');
    return close != std::string::npos && stat.size() > close + 2 && stat[close + 2] == 'Z';
}

// An audio download whose tool starts a grandchild and then hangs until it is killed.
std::uint64_t add_hanging_download(MediaFixture& f) {
    f.install_fake_tool();
    // Prints one progress line, starts a grandchild that writes its pid to grandchild.pid, then
    // hangs. The tools-folder file "hanging", which the tests read as the tool's pid, shows the
    // hang step was reached. Audio mode, so ffmpeg is never needed.
    f.scenario({{"download", {{"steps", json::array({{{"out", "QVNPROG 10 100 NA NA"}},
                                                     {{"grandchild", "grandchild.pid"}},
                                                     {{"hang", true}}})}}}});
    MediaSpec spec;
    spec.mode = MediaMode::Audio;
    return f.add_media(spec);
}

TEST(MediaDownload, VideoRunFollowsProgressAndRecordsTheFinalFile) {
    MediaFixture f;
    f.install_fake_tool();
    f.install_fake_ffmpeg();
    // The first stream reaches 10000 bytes, then the counter restarts at 0 for a second stream of
    // 3000. Received is their sum, 13000, which is the expected value below.
    f.scenario({{"download",
                 {{"steps", json::array({
                                {{"out", "[download] Destination: " + (f.downloads() / "clip.f137.mp4").string()}},
                                {{"out", "QVNPROG 5000 10000 NA 10.0"}},
                                {{"out", "QVNPROG 10000 10000 NA 10.0"}},
                                {{"out", "QVNPROG 0 NA 3000 NA"}},
                                {{"out", "QVNPROG 3000 3000 NA NA"}},
                                {{"out", "[Merger] Merging formats into \"clip.mp4\""}},
                                {{"file", "clip.mp4"}, {"size", 1234}},
                            })}}}});
    const auto id = f.add_media(video(720));
    JobShared job;
    // With "firefox", the cookie arguments must appear in the recorded argv.
    ASSERT_TRUE(run(f, id, job, "firefox"));

    const Download d = f.record(id);
    EXPECT_EQ(d.file_name, "clip.mp4");
    EXPECT_EQ(d.dir, f.downloads());
    // Total and downloaded come from the final file's real size, 1234, not from the progress
    // counters.
    EXPECT_EQ(d.total, 1234u);
    EXPECT_EQ(d.downloaded, 1234u);
    // run_media_download alone leaves the record Downloading; Completed is written by the job, as
    // OutcomeIsWrittenByTheJob shows.
    EXPECT_EQ(d.status, Status::Downloading);
    EXPECT_EQ(d.open_connections, 1);
    EXPECT_FALSE(d.status_text);
    EXPECT_EQ(job.received->load(), 13000u);
    // The file that yt-dlp writes the final path into is gone once the run has read it.
    EXPECT_FALSE(std::filesystem::exists(media_path_file(f.engine->data_dir, id)));

    const auto calls = f.calls();
    ASSERT_EQ(calls.size(), 1u);
    const auto argv = calls[0]["argv"].get<std::vector<std::string>>();
    EXPECT_EQ(argv[argv.size() - 2], "--");
    EXPECT_EQ(argv.back(), "https://video.example/watch?v=1");
    EXPECT_NE(std::find(argv.begin(), argv.end(), f.tools().string()), argv.end());  // --ffmpeg-location
    EXPECT_NE(std::find(argv.begin(), argv.end(), "firefox"), argv.end());
    // The child runs Python in UTF-8, reads from a null stdin, has only descriptors 0 to 2 open
    // and leads its own process group.
    EXPECT_EQ(calls[0]["env"]["PYTHONUTF8"], "1");
    EXPECT_EQ(calls[0]["env"]["PYTHONIOENCODING"], "utf-8");
    EXPECT_TRUE(calls[0]["stdin_is_null"].get<bool>());
    EXPECT_EQ(calls[0]["open_fds"], json::array({0, 1, 2}));
    EXPECT_TRUE(calls[0]["pgid_is_own"].get<bool>());
}

TEST(MediaDownload, FailuresBecomeSentences) {
    struct Case {
        const char* what;
        json download;
        std::string message;
    };
    // The reported sentence is the first ERROR line with its "[extractor] id: " part removed. A
    // sign-in refusal becomes kSignInMessage. With no ERROR line the exit code is reported.
    const Case cases[] = {
        {"error line",
         {{"steps", json::array({{{"err", "WARNING: [generic] slow"}},
                                 {{"err", "ERROR: [generic] abc: Video unavailable"}},
                                 {{"err", "some trailing note"}}})},
          {"exit", 1}},
         "Video unavailable"},
        {"sign-in", {{"steps", json::array({{{"err", "ERROR: [youtube] x: Sign in to confirm you're not a bot"}}})}, {"exit", 1}},
         std::string(kSignInMessage)},
        {"exit code only", {{"steps", json::array({{{"err", "Traceback"}}})}, {"exit", 3}}, "yt-dlp exited with exit code: 3"},
    };
    for (const Case& c : cases) {
        MediaFixture f;
        f.install_fake_tool();
        f.scenario({{"download", c.download}});
        MediaSpec spec;
        spec.mode = MediaMode::Audio;
        const auto id = f.add_media(spec);
        auto result = run(f, id);
        ASSERT_FALSE(result) << c.what;
        EXPECT_EQ(result.error(), c.message) << c.what;
    }
}

TEST(MediaDownload, PipesAreDrainedPastBadTextAndFloods) {
    MediaFixture f;
    f.install_fake_tool();
    f.scenario({{"download",
                 {{"steps", json::array({
                                {{"out", "QVNPROG 100 1000 NA NA"}},
                                {{"out_raw", "ff fe 0a"}},  // not UTF-8: the rest is not read as progress
                                {{"out", "QVNPROG 900 1000 NA NA"}},
                                {{"err_raw", "c3 28 0a"}},
                                {{"err", "ERROR: hidden behind the bad line"}},
                                {{"err_flood", 300000}},
                                {{"out_flood", 300000}},
                                {{"file", "a.m4a"}, {"size", 10}},
                            })},
                  {"exit", 0}}}});
    MediaSpec spec;
    spec.mode = MediaMode::Audio;
    const auto id = f.add_media(spec);
    JobShared job;
    ASSERT_TRUE(run(f, id, job));
    // Only the 100 counts: the 900 line comes after the undecodable bytes and is not taken as
    // progress.
    EXPECT_EQ(job.received->load(), 100u);
    EXPECT_EQ(f.record(id).file_name, "a.m4a");

    // The same with a failing exit: the error line before the bad bytes is the one reported.
    MediaFixture g;
    g.install_fake_tool();
    g.scenario({{"download",
                 {{"steps", json::array({{{"err", "ERROR: [x] 1: first"}}, {{"err_raw", "c3 28 0a"}},
                                         {{"err", "ERROR: [x] 1: second"}}, {{"err_flood", 300000}}})},
                  {"exit", 2}}}});
    const auto failing = g.add_media(spec);
    auto result = run(g, failing);
    ASSERT_FALSE(result);
    // "first" wins although "second" is also an ERROR line, because the bad bytes come between
    // them.
    EXPECT_EQ(result.error(), "first");
}

TEST(MediaDownload, StopEndsTheToolAndItsChildrenWithinASecond) {
    MediaFixture f;
    const auto id = add_hanging_download(f);
    JobShared job;
    // The run blocks until the tool ends, so it runs on its own thread while this thread waits for
    // the hang and then stops it.
    auto running = std::async(std::launch::async, [&] { return run(f, id, job); });
    ASSERT_TRUE(test::wait_until([&] { return std::filesystem::exists(f.tools() / "hanging"); }));
    const pid_t tool = std::stoi(test::read_file(f.tools() / "hanging"));
    // grandchild.pid exists by now, because the fake's grandchild step comes before its hang step.
    const pid_t grandchild = std::stoi(test::read_file(f.tools() / "grandchild.pid"));

    const auto stopped_at = std::chrono::steady_clock::now();
    job.cancel.request_stop();
    // Five seconds only bounds the test if stopping fails; the one-second limit is checked on the
    // next line.
    ASSERT_EQ(running.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - stopped_at, std::chrono::seconds(1));
    EXPECT_FALSE(running.get());
    EXPECT_TRUE(process_gone(tool));
    // The grandchild was not started by the run itself, yet it must also end, within one more
    // second.
    EXPECT_TRUE(test::wait_until([&] { return process_gone(grandchild); }, std::chrono::seconds(1)));
}

TEST(MediaDownload, RecordChecksBeforeAnyToolRuns) {
    MediaFixture f;
    f.install_fake_tool();
    f.scenario(json::object());
    // An unknown id fails with "removed" before any tool is looked for.
    EXPECT_EQ(run(f, 999).error(), "removed");
    {
        std::lock_guard lock(f.engine->state_mutex);
        Download plain;
        plain.id = 50;
        f.engine->state.downloads.push_back(plain);
    }
    EXPECT_EQ(run(f, 50).error(), "not a media download");
    const auto option_like = f.add_media(video(), "--exec=touch /tmp/x");
    EXPECT_FALSE(run(f, option_like));
    const auto local_file = f.add_media(video(), "file:///etc/passwd");
    EXPECT_FALSE(run(f, local_file));
    // An empty call log shows the fake never ran for any of the four refused records.
    EXPECT_TRUE(f.calls().empty());
}

TEST(MediaDownload, FfmpegIsLookedForByModeOnly) {
    test::ScopedEnv env;
    // PATH points nowhere and no fake ffmpeg is installed, so no ffmpeg can be found and
    // downloading one from kNowhere fails.
    env.set("PATH", "/nonexistent-folder");
    MediaFixture f;
    f.install_fake_tool();
    f.scenario({{"download", {{"steps", json::array({{{"file", "x.webm"}, {"size", 1}}})}}}});

    MediaSpec audio;
    audio.mode = MediaMode::Audio;
    ASSERT_TRUE(run(f, f.add_media(audio)));
    auto argv = f.calls().back()["argv"].get<std::vector<std::string>>();
    EXPECT_EQ(std::find(argv.begin(), argv.end(), "--ffmpeg-location"), argv.end());

    // A video goes on without ffmpeg and asks for a single file.
    ASSERT_TRUE(run(f, f.add_media(video(720))));
    argv = f.calls().back()["argv"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(argv.begin(), argv.end(), "b[height<=720]/b"), argv.end());
    EXPECT_EQ(std::find(argv.begin(), argv.end(), "--merge-output-format"), argv.end());

    MediaSpec mp3;
    mp3.mode = MediaMode::Mp3;
    auto failed = run(f, f.add_media(mp3));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().rfind("Couldn't download ffmpeg: ", 0), 0u) << failed.error();
    // Mp3 fails before its tool runs: the call count stays at the two earlier runs.
    EXPECT_EQ(f.calls().size(), 2u);
}

}  // namespace
}  // namespace qvn

namespace qvn {
namespace {

TEST(MediaDownloadJob, PausingARunningDownloadEndsItsProcessesWithinASecond) {
    // False keeps the fixture's fake clock out of the engine, so this job runs on the engine's own
    // clock.
    MediaFixture f(test::offline_config(), false);
    const auto id = add_hanging_download(f);
    // Starts the download as a job on the task runtime, instead of calling run_media_download on
    // this thread.
    start_download(f.engine, *f.runtime, id, false);
    ASSERT_TRUE(test::wait_until([&] { return std::filesystem::exists(f.tools() / "grandchild.pid") &&
                                              std::filesystem::exists(f.tools() / "hanging"); }));
    const pid_t tool = std::stoi(test::read_file(f.tools() / "hanging"));
    const pid_t grandchild = std::stoi(test::read_file(f.tools() / "grandchild.pid"));
    // The tool's first line may still be on its way to the record.
    EXPECT_TRUE(test::wait_until([&] { return f.record(id).status == Status::Downloading; }));

    pause_download(*f.engine, id);
    EXPECT_TRUE(test::wait_until([&] { return process_gone(tool) && process_gone(grandchild); },
                                 std::chrono::seconds(1)));
    // pause_download ends the tool and its grandchild within a second and leaves the record
    // Paused.
    EXPECT_EQ(f.record(id).status, Status::Paused);
}

// A progress line may be read after the pause has stopped the job and marked the record: it must
// not make the download look busy again, or Resume would take it for running and do nothing.
TEST(MediaDownloadJob, AProgressLineReadAfterAPauseLeavesTheDownloadPaused) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused before the line is read" : "running");
        MediaFixture f(test::offline_config(), false);
        const auto id = f.add_media(video());
        JobShared job;
        {
            std::lock_guard lock(f.engine->state_mutex);
            // Connecting is set first, so a change to Downloading caused by the progress line can
            // be seen.
            f.engine->state.find(id)->status = Status::Connecting;
        }
        if (paused) {
            // As pause_download does it: the job is stopped first, then the record marked.
            job.cancel.request_stop();
            std::lock_guard lock(f.engine->state_mutex);
            ASSERT_TRUE(pause_record(f.engine->state, id));
        }
        int ends[2];
        // The write end is closed when its block ends, so the reader sees the single line and then
        // end of file, and follow_video_tool_output returns on its own.
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        UniqueFd read_end(ends[0]);
        {
            UniqueFd write_end(ends[1]);
            const std::string line = "QVNPROG 10 100 NA NA\n";
            ASSERT_EQ(::write(write_end.get(), line.data(), line.size()), static_cast<ssize_t>(line.size()));
        }
        PipeLineReader output(std::move(read_end));
        ProgressTracker tracker(std::nullopt);
        follow_video_tool_output(*f.engine, id, job.cancel.get_token(), output, tracker, *job.received);
        // Running: the line moves the record to Downloading. Paused: it stays Paused.
        EXPECT_EQ(f.record(id).status, paused ? Status::Paused : Status::Downloading);
    }
}

TEST(MediaDownloadJob, OutcomeIsWrittenByTheJob) {
    MediaFixture f(test::offline_config(), false);
    f.install_fake_tool();
    f.scenario({{"download", {{"steps", json::array({{{"file", "done.m4a"}, {"size", 42}}})}}}});
    MediaSpec spec;
    spec.mode = MediaMode::Audio;
    const auto id = f.add_media(spec);
    start_download(f.engine, *f.runtime, id, false);
    // The job, not run_media_download, marks the record Completed and copies in the final file's
    // name and size 42.
    ASSERT_TRUE(test::wait_until([&] { return f.record(id).status == Status::Completed; }));
    const Download d = f.record(id);
    EXPECT_EQ(d.file_name, "done.m4a");
    EXPECT_EQ(d.total, 42u);
    EXPECT_FALSE(d.status_text);
}

}  // namespace
}  // namespace qvn
