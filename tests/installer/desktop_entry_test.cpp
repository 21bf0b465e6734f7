/*
 * Checks how Exec arguments of a desktop entry are quoted. It also checks that an entry built for
 * a folder holding quotes, a dollar, backticks, a percent sign and backslashes names the program
 * exactly and passes desktop-file-validate.
 */
#include "installer/desktop_entry.hpp"

#include <gtest/gtest.h>

#include "platform/processes/child_run.hpp"
#include "platform/processes/program_path.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

TEST(DesktopEntry, ExecArgumentsAreQuotedByTheEntryRules) {
    const struct {
        std::string argument;
        std::string quoted;
    } cases[] = {
        {"/home/ada/.local/lib/quorvane/quorvane", "/home/ada/.local/lib/quorvane/quorvane"},
        {"/home/ada/My Apps/quorvane", R"("/home/ada/My Apps/quorvane")"},
        {R"(/a"b/q)", R"("/a\"b/q")"},
        {"/a`b$c/q", R"("/a\`b\$c/q")"},
        {R"(/a\b/q)", R"("/a\\b/q")"},
        {"/100%/q", "/100%%/q"},
        {"/it's/q", R"("/it's/q")"},
    };
    for (const auto& c : cases) EXPECT_EQ(quote_exec_argument(c.argument), c.quoted) << c.argument;
}

TEST(DesktopEntry, AHostileFolderNameGivesAValidEntryThatNamesItExactly) {
    const std::filesystem::path folder = "/home/ada/we \"ird\" $HOME `id` 100% \\back\\slash";
    const std::string entry = build_desktop_entry(folder / "quorvane", folder / "app-1.png");
    EXPECT_NE(entry.find(R"(Exec="/home/ada/we \\"ird\\" \\$HOME \\`id\\` 100%% \\\\back\\\\slash/quorvane")"),
              std::string::npos)
        << entry;
    EXPECT_NE(entry.find("[Desktop Action Uninstall]\nName=Uninstall\nExec=\""), std::string::npos);

    test::TempDir dir{"qvn-desktop"};
    test::write_file(dir / "quorvane.desktop", entry);
    // The test fails, rather than skips, when the validator is not installed.
    const auto validator = find_program("desktop-file-validate");
    ASSERT_TRUE(validator) << "desktop-file-validate is missing";
    ChildCommand command;
    command.program = *validator;
    command.arguments = {(dir / "quorvane.desktop").string()};
    const auto validated = run_to_end(command);
    ASSERT_TRUE(validated) << validated.error().text;
    EXPECT_TRUE(validated->status.success()) << validated->out << validated->err;
}

}  // namespace
}  // namespace qvn
