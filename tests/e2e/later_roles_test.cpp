// Roles that this build recognises but does not carry yet say so and fail, without starting an
// engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sandbox.hpp"

namespace qvn {
namespace {

using test::Sandbox;

TEST(LaterRoles, AreRefusedWithAMessageAndExitCodeOne) {
    const std::vector<std::vector<std::string>> cases = {
        {"--install"},
        {"--uninstall"},
        {"--install", "--uninstall"},
    };
    Sandbox sandbox;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto program = sandbox.start(cases[i]);
        EXPECT_EQ(program->wait_for_exit(test::kPatience), 1) << testing::PrintToString(cases[i]);
        EXPECT_NE(sandbox.error_output(i).find("not available in this build"), std::string::npos)
            << sandbox.error_output(i);
    }
    EXPECT_FALSE(std::filesystem::exists(sandbox.data()));
}

}  // namespace
}  // namespace qvn
