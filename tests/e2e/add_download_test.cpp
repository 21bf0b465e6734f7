// An address handed to the running instance over IPC is downloaded to the user's Downloads folder.
#include <gtest/gtest.h>

#include <string>

#include "sandbox.hpp"
#include "support/http_test_server.hpp"
#include "support/temp_dir.hpp"
#include "support/wait_until.hpp"

namespace qvn {
namespace {

using nlohmann::json;
using test::Sandbox;

std::optional<json> record_of(const json& state, const std::string& url) {
    if (!state.is_object() || !state["downloads"].is_array()) return std::nullopt;
    for (const json& download : state["downloads"]) {
        if (download.value("url", "") == url) return download;
    }
    return std::nullopt;
}

TEST(AddDownload, AnAddRequestIsDownloadedAndSavedAsCompleted) {
    test::HttpTestServer server;
    test::RouteConfig file;
    file.size = 3'000'000;
    server.route("/files/dataset.bin", file);

    Sandbox sandbox;
    auto instance = sandbox.start_instance();
    const std::string url = server.url("/files/dataset.bin");
    EXPECT_EQ(sandbox.ask({{"type", "add"}, {"url", url}, {"silent", true}}), json({{"ok", true}}));

    std::optional<json> record;
    ASSERT_TRUE(test::wait_until(
        [&] {
            record = record_of(sandbox.saved_state(), url);
            return record && (*record)["status"] != "Queued" && (*record)["status"] != "Connecting" &&
                   (*record)["status"] != "Downloading";
        },
        std::chrono::seconds(60), std::chrono::milliseconds(50)))
        << sandbox.saved_state().dump();
    EXPECT_EQ((*record)["status"], "Completed") << record->dump();

    const std::filesystem::path target =
        std::filesystem::path((*record)["dir"].get<std::string>()) / (*record)["file_name"].get<std::string>();
    EXPECT_EQ(target.string().rfind(sandbox.home().string(), 0), 0u) << target;
    EXPECT_EQ(test::read_file(target), test::expected_bytes(file.seed, 0, file.size));
}

TEST(AddDownload, SavesThatFailAreLoggedOnStandardErrorAndTriedUntilTheyWork) {
    test::HttpTestServer server;
    test::RouteConfig file;
    file.size = 1000;
    server.route("/files/small.bin", file);

    Sandbox sandbox;
    std::filesystem::create_directories(sandbox.data() / "state.json.tmp");  // like a full disk: writes fail
    auto instance = sandbox.start_instance();
    const std::string url = server.url("/files/small.bin");
    EXPECT_EQ(sandbox.ask({{"type", "add"}, {"url", url}, {"silent", true}}), json({{"ok", true}}));

    ASSERT_TRUE(test::wait_until([&] { return sandbox.error_output(0).find("couldn't be saved") != std::string::npos; },
                                 std::chrono::seconds(30), std::chrono::milliseconds(50)));
    EXPECT_NE(sandbox.error_output(0).find("Is a directory"), std::string::npos) << sandbox.error_output(0);
    EXPECT_FALSE(record_of(sandbox.saved_state(), url).has_value());

    std::filesystem::remove(sandbox.data() / "state.json.tmp");
    ASSERT_TRUE(test::wait_until(
        [&] {
            const auto record = record_of(sandbox.saved_state(), url);
            return record && (*record)["status"] == "Completed";
        },
        std::chrono::seconds(30), std::chrono::milliseconds(50)))
        << sandbox.saved_state().dump();
}

}  // namespace
}  // namespace qvn
