/*
 * Tests hand_over_to_running_instance against a scripted listener, one table row per case. Each
 * case writes a port file naming the listener's port and the token "t", calls the hand-over with a
 * background flag and an optional address, and compares both the boolean result and the exact
 * request lines the listener received. A foreground call sends show, or add when an address is
 * given. A background call only pings. A refused ping followed by a refused show gives false, and
 * a listener with no replies gives false with nothing recorded.
 */
#include "host/instance/hand_over.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/ipc/port_file.hpp"
#include "scripted_instance.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

struct HandOverCase {
    const char* name;
    bool background;
    std::optional<std::string> address;
    std::vector<std::optional<std::string>> replies;  // one per connection the instance takes
    bool handed_over;
    std::vector<std::string> requests;
};

// PrintTo lets gtest show a failing case by its name instead of a byte dump of the struct.
void PrintTo(const HandOverCase& c, std::ostream* out) { *out << c.name; }

class HandOver : public testing::TestWithParam<HandOverCase> {};

const std::string kOk = "{\"ok\":true}\n";
const std::string kRefused = "{\"error\":\"unauthorized\",\"ok\":false}\n";

TEST_P(HandOver, SendsTheRightRequestsAndTellsWhetherAnInstanceTookThem) {
    const HandOverCase& c = GetParam();
    test::TempDir folder;
    test::ScriptedInstance instance(c.replies);
    // The hand-over finds the listener only through this port file in the same folder, so it is
    // written first; ASSERT stops the case if the write fails.
    ASSERT_TRUE(write_ipc_port_file(folder.path(), IpcEndpoint{instance.port(), "t"}));
    EXPECT_EQ(hand_over_to_running_instance(folder.path(), c.background, c.address), c.handed_over);
    EXPECT_EQ(instance.requests(), c.requests);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HandOver,
    testing::Values(
        HandOverCase{"Show", false, std::nullopt, {kOk}, true, {"{\"token\":\"t\",\"type\":\"show\"}\n"}},
        HandOverCase{"Address", false, "https://a/x", {kOk}, true,
                     {"{\"from\":\"cli\",\"token\":\"t\",\"type\":\"add\",\"url\":\"https://a/x\"}\n"}},
        HandOverCase{"BackgroundOnlyPings", true, "https://a/x", {kOk}, true, {"{\"token\":\"t\",\"type\":\"ping\"}\n"}},
        HandOverCase{"StaleTokenStartsANewInstance", true, std::nullopt, {kRefused, kRefused}, false,
                     {"{\"token\":\"t\",\"type\":\"ping\"}\n", "{\"token\":\"t\",\"type\":\"show\"}\n"}},
        HandOverCase{"NobodyAnswers", false, std::nullopt, {}, false, {}}),
    [](const testing::TestParamInfo<HandOverCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qvn
