// An address handed to the running instance over IPC is downloaded to the user's Downloads folder,
// also across a crash of the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "sandbox.hpp"
#include "support/http_test_server.hpp"
#include "support/temp_dir.hpp"
#include "support/wait_until.hpp"

namespace qvn {
namespace {

using nlohmann::json;
using test::Sandbox;

TEST(AddDownload, AnAddRequestIsDownloadedAndSavedAsCompleted) {
    test::HttpTestServer server;
    test::RouteConfig file;
    // A 3,000,000-byte body; the server's bytes come from file.seed, which expected_bytes uses
    // again later.
    file.size = 3'000'000;
    server.route("/files/dataset.bin", file);

    Sandbox sandbox;
    auto instance = sandbox.start_instance();
    const std::string url = server.url("/files/dataset.bin");
    // A silent add is answered with {"ok": true} before the download is done.
    EXPECT_EQ(sandbox.ask({{"type", "add"}, {"url", url}, {"silent", true}}), json({{"ok", true}}));

    std::optional<json> record;
    // Polls every 50 ms for up to 60 s until the status leaves Queued, Connecting and Downloading,
    // so a failed download ends the wait too and is reported by the next check.
    ASSERT_TRUE(test::wait_until(
        [&] {
            record = sandbox.saved_record(url);
            return record && (*record)["status"] != "Queued" && (*record)["status"] != "Connecting" &&
                   (*record)["status"] != "Downloading";
        },
        std::chrono::seconds(60), std::chrono::milliseconds(50)))
        << sandbox.saved_state().dump();
    EXPECT_EQ((*record)["status"], "Completed") << record->dump();

    const std::filesystem::path target =
        std::filesystem::path((*record)["dir"].get<std::string>()) / (*record)["file_name"].get<std::string>();
    // rfind(prefix, 0) == 0 is a starts-with test: the file must lie under the sandbox's home.
    EXPECT_EQ(target.string().rfind(sandbox.home().string(), 0), 0u) << target;
    EXPECT_EQ(test::read_file(target), test::expected_bytes(file.seed, 0, file.size));
}

TEST(AddDownload, AKillRightAfterThePartFileAppearsThenARestartGiveOneFileUnderItsOwnName) {
    test::HttpTestServer server;
    test::RouteConfig file;
    file.size = 3'000'000;
    // The server names the file report.pdf through Content-Disposition, so the saved name cannot
    // come from the address.
    file.content_disposition = "attachment; filename=\"report.pdf\"";
    test::RouteConfig held = file;
    // A pause after 0 body bytes stalls the transfer right after it has started.
    held.pause = test::Pause{.after_body_bytes = 0};  // the download stands still once its part file exists
    server.route("/export", held);

    Sandbox sandbox;
    auto instance = sandbox.start_instance();
    const std::string url = server.url("/export");
    EXPECT_EQ(sandbox.ask({{"type", "add"}, {"url", url}, {"silent", true}}), json({{"ok", true}}));
    const auto part_file_appeared = [&] {
        const auto names = test::files_below(sandbox.home());
        // A file ending in ".qvnpart" anywhere below home shows that the download has begun
        // writing.
        return std::any_of(names.begin(), names.end(), [](const std::string& name) { return name.ends_with(".qvnpart"); });
    };
    ASSERT_TRUE(test::wait_until(part_file_appeared, std::chrono::seconds(60)));
    // SIGKILL gives the instance no chance to tidy up; wait_for_exit having a value confirms the
    // process was reaped.
    instance->send_signal(SIGKILL);
    ASSERT_TRUE(instance->wait_for_exit().has_value());

    // The route is swapped for the unpaused one so the restarted instance can finish the download.
    server.route("/export", file);
    auto restarted = sandbox.start_instance();
    std::optional<json> record;
    ASSERT_TRUE(test::wait_until(
        [&] {
            record = sandbox.saved_record(url);
            return record && (*record)["status"] == "Completed";
        },
        std::chrono::seconds(60), std::chrono::milliseconds(50)))
        << sandbox.saved_state().dump();

    EXPECT_EQ((*record)["file_name"], "report.pdf");
    const std::filesystem::path dir((*record)["dir"].get<std::string>());
    // The folder must hold report.pdf alone: no part file and no second copy under another name.
    EXPECT_EQ(test::files_below(dir), std::vector<std::string>{"report.pdf"});
    EXPECT_EQ(test::read_file(dir / "report.pdf"), test::expected_bytes(file.seed, 0, file.size));
}

TEST(AddDownload, SavesThatFailAreLoggedOnStandardErrorAndTriedUntilTheyWork) {
    test::HttpTestServer server;
    test::RouteConfig file;
    file.size = 1000;
    server.route("/files/small.bin", file);

    Sandbox sandbox;
    // A directory at the path of state.json.tmp makes writing that file fail, with "Is a
    // directory" in the error text.
    std::filesystem::create_directories(sandbox.data() / "state.json.tmp");  // like a full disk: writes fail
    auto instance = sandbox.start_instance();
    const std::string url = server.url("/files/small.bin");
    EXPECT_EQ(sandbox.ask({{"type", "add"}, {"url", url}, {"silent", true}}), json({{"ok", true}}));

    // error_output(0) is the standard error of the first program this sandbox started.
    ASSERT_TRUE(test::wait_until([&] { return sandbox.error_output(0).find("couldn't be saved") != std::string::npos; },
                                 std::chrono::seconds(30), std::chrono::milliseconds(50)));
    EXPECT_NE(sandbox.error_output(0).find("Is a directory"), std::string::npos) << sandbox.error_output(0);
    // No save has succeeded, so the record cannot be in the state file yet.
    EXPECT_FALSE(sandbox.saved_record(url).has_value());

    // Once the directory is gone, the same running instance must save on its own later attempt; it
    // is not restarted.
    std::filesystem::remove(sandbox.data() / "state.json.tmp");
    ASSERT_TRUE(test::wait_until(
        [&] {
            const auto record = sandbox.saved_record(url);
            return record && (*record)["status"] == "Completed";
        },
        std::chrono::seconds(30), std::chrono::milliseconds(50)))
        << sandbox.saved_state().dump();
}

}  // namespace
}  // namespace qvn
