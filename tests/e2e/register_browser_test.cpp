// "--register-browser" registers the built program as the browsers' native-messaging host for a
// user whose home lies in the test's sandbox.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "integration/host_manifest.hpp"
#include "integration/host_registration.hpp"
#include "sandbox.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

using test::Sandbox;

TEST(RegisterBrowserRole, WritesEveryManifestAndExitsZero) {
    Sandbox sandbox;
    // Standard output is piped so the confirmation can be read back; exactly its length is read,
    // then the exit code is checked.
    auto program = sandbox.start({"--register-browser"}, {.output = true});
    const std::string done = "Browser integration is set up for Chrome, Edge, Brave, Vivaldi, Opera and Firefox.\n";
    EXPECT_EQ(program->read_output(done.size()), done);
    EXPECT_EQ(program->wait_for_exit(test::kPatience), 0);

    // Manifests are compared against the canonical path of the built program, with symlinks and
    // relative parts resolved.
    const std::string program_path = std::filesystem::canonical(QVN_PROGRAM_PATH).string();
    const auto chromium = test::read_file(sandbox.data() / "native-messaging/chromium.json");
    EXPECT_EQ(chromium, build_host_manifest(HostManifestKind::Chromium, program_path));
    EXPECT_EQ(test::read_file(sandbox.data() / "native-messaging/firefox.json"),
              build_host_manifest(HostManifestKind::Firefox, program_path));
    // The per-browser copies are looked up under the sandbox home and the xdg-config folder beside
    // it; each must equal the manifest for its kind.
    const BrowserConfigRoots roots{sandbox.home(), sandbox.home().parent_path() / "xdg-config"};
    for (const auto& copy : host_manifest_copies(roots)) {
        EXPECT_EQ(test::read_file(copy.file), build_host_manifest(copy.kind, program_path)) << copy.file;
    }
}

TEST(RegisterBrowserRole, ATargetThatCannotBeWrittenFailsWithTheSystemText) {
    Sandbox sandbox;
    // A directory already standing where firefox.json goes makes that write fail; the only program
    // started here has error file 0, which must hold just the system's message.
    std::filesystem::create_directories(sandbox.data() / "native-messaging/firefox.json");
    auto program = sandbox.start({"--register-browser"});
    EXPECT_EQ(program->wait_for_exit(test::kPatience), 1);
    EXPECT_EQ(sandbox.error_output(0), "Is a directory (os error 21)\n");
}

}  // namespace
}  // namespace qvn
