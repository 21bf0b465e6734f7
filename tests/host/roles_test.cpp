/*
 * Table tests for choosing the program's role from its arguments and executable path, for picking
 * the first http or https address among the arguments, and for the message sent to a running
 * instance. The role cases are ordered around precedence: a browser origin beats --uninstall,
 * uninstall beats install, export beats register. An executable whose name stem holds setup or
 * install makes an installer.
 */
#include "host/roles.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qvn {
namespace {

struct RoleCase {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::filesystem::path> executable;
    Role expected;
};

void PrintTo(const RoleCase& c, std::ostream* out) { *out << c.name; }

// An empty fixture, needed so the table below can be instantiated for TEST_P.
class ChooseRole : public testing::TestWithParam<RoleCase> {};

TEST_P(ChooseRole, PicksTheFirstMatchingRole) {
    const RoleCase& c = GetParam();
    EXPECT_EQ(choose_role(c.arguments, c.executable), c.expected);
}

// Neither its folders, stem nor extension hold setup or install, so only the arguments decide.
const std::filesystem::path kPlain = "/home/u/.local/lib/quorvane/quorvane";

// Argument matching is case-sensitive: the chrome prefix must be lowercase and the Firefox id
// whole, while the executable stem matches in any case. The stem of "/tmp/.setup" is ".setup"
// itself, so it counts, but a folder named setup or a .setup extension does not.
INSTANTIATE_TEST_SUITE_P(
    Table, ChooseRole,
    testing::Values(
        RoleCase{"ChromeOriginAfterUninstall", {"--uninstall", "chrome-extension://abc/"}, kPlain,
                 Role::NativeMessagingHost},
        RoleCase{"BareChromePrefix", {"chrome-extension://"}, kPlain, Role::NativeMessagingHost},
        RoleCase{"FirefoxId", {"/path/manifest.json", "extension@quorvane.download"}, kPlain,
                 Role::NativeMessagingHost},
        RoleCase{"FirefoxIdPrefixOnly", {"extension@quorvane.downloa"}, kPlain, Role::DownloadManager},
        RoleCase{"ChromeOriginInCapitals", {"Chrome-Extension://abc/"}, kPlain, Role::DownloadManager},
        RoleCase{"InstallAndUninstall", {"--install", "--uninstall"}, kPlain, Role::Uninstaller},
        RoleCase{"Install", {"--background", "--install"}, kPlain, Role::Installer},
        RoleCase{"SetupInName", {}, "/tmp/Quorvane-Setup.x86_64", Role::Installer},
        RoleCase{"InstallInCapitals", {}, "/tmp/INSTALL.exe", Role::Installer},
        RoleCase{"SetupOnlyInFolder", {}, "/tmp/setup/quorvane", Role::ShowOrStart},
        RoleCase{"ExtensionIsNotStem", {}, "/tmp/quorvane.setup", Role::ShowOrStart},
        RoleCase{"DotFileCountsWhole", {}, "/tmp/.setup", Role::Installer},
        RoleCase{"UnknownExecutable", {}, std::nullopt, Role::ShowOrStart},
        RoleCase{"NoArguments", {}, kPlain, Role::ShowOrStart},
        RoleCase{"ExportBeforeRegister", {"--export-icons", "out", "--register-browser"}, kPlain,
                 Role::ExportIcons},
        RoleCase{"Register", {"--register-browser"}, kPlain, Role::RegisterBrowser},
        RoleCase{"Background", {"--background"}, kPlain, Role::DownloadManager},
        RoleCase{"Address", {"https://a/x"}, kPlain, Role::DownloadManager}),
    [](const testing::TestParamInfo<RoleCase>& info) { return std::string(info.param.name); });

struct AddressCase {
    std::vector<std::string> arguments;
    std::optional<std::string> expected;
};

TEST(AddressArgument, FirstHttpOrHttpsArgumentInLowerCase) {
    const std::vector<AddressCase> cases = {
        {{"https://a/x", "http://b/y"}, "https://a/x"},
        {{"--background", "http://b/y"}, "http://b/y"},
        {{"https://"}, "https://"},
        {{"http://"}, "http://"},
        {{"http:/x", "HTTP://A", "ftp://f/"}, std::nullopt},
        {{"xhttp://a"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const AddressCase& c : cases) {
        EXPECT_EQ(address_argument(c.arguments), c.expected) << testing::PrintToString(c.arguments);
    }
}

TEST(InstanceMessage, AddWithAddressOtherwiseShow) {
    // dump() lists keys in sorted order; an address gives an add from the command line, no address
    // a show.
    EXPECT_EQ(instance_message("https://a/x").dump(), R"({"from":"cli","type":"add","url":"https://a/x"})");
    EXPECT_EQ(instance_message(std::nullopt).dump(), R"({"type":"show"})");
    std::vector<std::string> background = {"x", "--background"};
    EXPECT_TRUE(has_background_flag(background));
    // The background flag must match exactly, case and dashes included.
    std::vector<std::string> near_miss = {"--Background", "background"};
    EXPECT_FALSE(has_background_flag(near_miss));
}

}  // namespace
}  // namespace qvn
