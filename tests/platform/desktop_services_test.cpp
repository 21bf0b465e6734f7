/*
 * Tests desktop helpers by putting scripts named after real tools (xdg-open, zenity, kdialog,
 * notify-send) in temporary folders and checking the arguments those scripts logged. file_uri and
 * find_program are plain function checks; make_system_desktop_services hands work to a worker, so
 * tests read logs only after the services object is destroyed in its block. Many paths hold spaces
 * and shell syntax, and the assertions require each to arrive as one argument with nothing run.
 */
#include "platform/desktop/desktop_services.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/desktop/desktop_notification.hpp"
#include "platform/desktop/file_uri.hpp"
#include "platform/desktop/folder_picker.hpp"
#include "platform/processes/child_run.hpp"
#include "platform/processes/program_path.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

TEST(FileUri, EncodesEveryByteOutsideTheSafeSet) {
    struct Case {
        std::string path, uri;
    };
    // Bytes in the safe set pass through; every other byte, including each byte of a multi-byte
    // UTF-8 character, becomes %XX in uppercase hex. Example: a space gives %20, and é, bytes C3
    // A9, gives %C3%A9.
    for (const Case& c : {Case{"/home/ann/a.zip", "file:///home/ann/a.zip"},
                          Case{"/d/my file.zip", "file:///d/my%20file.zip"},
                          Case{"/d/\"q\"$(x)`y`;#%.zip", "file:///d/%22q%22%24%28x%29%60y%60%3B%23%25.zip"},
                          Case{"/d/\u00e9t\u00e9.txt", "file:///d/%C3%A9t%C3%A9.txt"}}) {
        EXPECT_EQ(file_uri(c.path), c.uri) << c.path;
    }
}

TEST(ProgramPath, OnlyAbsoluteEntriesAreSearched) {
    test::TempDir dir;
    test::write_file(dir / "tool", "#!/bin/sh\n");
    ::chmod((dir / "tool").c_str(), 0755);
    test::write_file(dir / "plain", "not executable");
    const std::string absolute = dir.path().string();
    // The nonexistent first entry is skipped and the search goes on to the temp folder.
    EXPECT_EQ(find_program("tool", "/nonexistent:" + absolute), dir / "tool");
    // A regular file without execute permission is not returned.
    EXPECT_FALSE(find_program("plain", absolute).has_value());
    // Relative PATH entries are ignored, so the current folder is never searched.
    EXPECT_FALSE(find_program("tool", "relative:.").has_value());
    // A name that climbs out with .. finds nothing.
    EXPECT_FALSE(find_program("../tool", absolute).has_value());
    // Empty entries, relative entries and the trailing colon all drop out and order is kept:
    // "/a::rel:./b:/b/c:" gives /a then /b/c.
    EXPECT_EQ(absolute_path_folders("/a::rel:./b:/b/c:"),
              (std::vector<std::filesystem::path>{"/a", "/b/c"}));
    EXPECT_TRUE(absolute_path_folders("").empty());
}

TEST(RunToEnd, ArgumentsArriveWhole) {
    // printf is looked up in fixed folders so the test does not depend on the caller's PATH.
    const auto printf_program = find_program("printf", "/usr/bin:/bin");
    ASSERT_TRUE(printf_program.has_value());
    ChildCommand command;
    command.program = *printf_program;
    command.arguments = {"%s|", "a b", "$(echo no)", "'q'"};
    const auto out = run_to_end(command);
    ASSERT_TRUE(out);
    EXPECT_EQ(exit_code_of(*out), 0);
    EXPECT_EQ(out->out, "a b|$(echo no)|'q'|");
}

// A stand-in for xdg-open that writes each argument on a line of its own.
struct FakeOpener {
    // The script writes to a .tmp file and then renames it, so wait_for_log never reads a
    // half-written log. PATH puts the script first, and pointing XDG_RUNTIME_DIR at a missing
    // folder while unsetting DBUS_SESSION_BUS_ADDRESS leaves no session bus to reach, the
    // no-file-manager case the tests name.
    FakeOpener() {
        test::write_file(bin / "xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$QVN_OPENER_LOG.tmp\"\nmv \"$QVN_OPENER_LOG.tmp\" \"$QVN_OPENER_LOG\"\n");
        ::chmod((bin / "xdg-open").c_str(), 0755);
        env.set("PATH", bin.path().string() + ":/usr/bin:/bin")
            .set("QVN_OPENER_LOG", (bin / "log").string())
            .set("XDG_RUNTIME_DIR", (bin / "no-bus").string())
            .unset("DBUS_SESSION_BUS_ADDRESS");
    }
    // Polls every 5 ms for up to 20 seconds because the script runs on a worker or as a started
    // program; if no log appears it returns empty text, which fails the comparison instead of
    // hanging.
    std::string wait_for_log() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(bin / "log") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::filesystem::exists(bin / "log") ? test::read_file(bin / "log") : "";
    }
    test::TempDir bin;
    test::ScopedEnv env;
};

TEST(DesktopServices, OpenPassesThePathAsOneArgument) {
    FakeOpener opener;
    // Spaces, quotes, $( ) and backquotes must reach the script as one logged line; a shell in
    // between would split the path or run touch, creating the file checked below.
    const std::string path = "/tmp/a b/\"x\" $(touch pwned) `id`.zip";
    {
        auto services = make_system_desktop_services();
        services->open_file(path);
    }  // the end waits for the worker
    EXPECT_EQ(opener.wait_for_log(), path + "\n");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(DesktopServices, ShowInFolderWithoutAFileManagerOpensTheFolder) {
    FakeOpener opener;
    {
        auto services = make_system_desktop_services();
        // The folder opened is the file's parent, with its space kept.
        services->show_in_folder("/srv/my files/report.pdf");
    }
    EXPECT_EQ(opener.wait_for_log(), "/srv/my files\n");
}

TEST(DesktopServices, OpenFolderWithoutAFileManagerOpensThatFolder) {
    FakeOpener opener;
    {
        auto services = make_system_desktop_services();
        services->open_folder("/srv/my files");
    }
    EXPECT_EQ(opener.wait_for_log(), "/srv/my files\n");
}

TEST(DesktopServices, StartProgramPassesEachArgumentWholeAndReportsAMissingProgram) {
    FakeOpener opener;
    const std::vector<std::string> arguments{"about:debugging#/runtime/this-firefox", "a b; $(touch pwned)"};
    {
        auto services = make_system_desktop_services();
        // The program here is the logging script itself, so the log shows exactly the arguments
        // start_program passed.
        ASSERT_TRUE(services->start_program(opener.bin / "xdg-open", arguments));
        EXPECT_EQ(opener.wait_for_log(), arguments[0] + "\n" + arguments[1] + "\n");
        // start_program reports a program that cannot be started, with the system text.
        const Result<void> missing = services->start_program(opener.bin / "no-such-browser", {});
        ASSERT_FALSE(missing);
        EXPECT_EQ(missing.error(), "No such file or directory");
    }  // the end does not wait for a started program
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// Stand-ins for the desktop's helper tools: each writes its arguments, one a line, into
// "<name>.args", prints `printed` and ends with `exit_code`.
struct FakeTools {
    void add(const std::string& name, const std::string& printed, int exit_code) {
        test::write_file(bin / name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                         (bin / (name + ".args")).string() + "\"\nprintf '%s' '" + printed +
                                         "'\nexit " + std::to_string(exit_code) + "\n");
        ::chmod((bin / name).c_str(), 0755);
    }
    std::string args_of(const std::string& name) const {
        return std::filesystem::exists(bin / (name + ".args")) ? test::read_file(bin / (name + ".args")) : "(not run)";
    }
    std::string path() const { return bin.path().string(); }
    test::TempDir bin;
};

TEST(FolderPicker, ZenityThenKdialogElseItSaysWhatToInstall) {
    const FolderPickerRequest request{"/home/ann/Down loads", "Choose a folder"};
    struct Case {
        const char* name;
        bool zenity, kdialog;
        const char* printed;
        int exit_code;
        std::optional<std::string> picked;  // "(failure)" for a failure
        const char* zenity_args;
        const char* kdialog_args;
    };
    // zenity gets the title joined with = and the start folder, with a trailing slash, after
    // --filename; kdialog gets the title as its own argument and the folder unchanged.
    const char* zenity_args = "--file-selection\n--directory\n--title=Choose a folder\n--filename\n/home/ann/Down loads/\n";
    const char* kdialog_args = "--title\nChoose a folder\n--getexistingdirectory\n/home/ann/Down loads\n";
    for (const Case& c : {
             // zenity is tried first and kdialog never runs when zenity exists, even when zenity
             // was cancelled. Exit code 1 with no output means cancel, a success holding nullopt;
             // a relative answer also counts as no choice; only the absence of both tools is a
             // failure.
             Case{"zenity chosen", true, true, "/media/disk\n", 0, "/media/disk", zenity_args, "(not run)"},
             Case{"zenity cancelled", true, false, "", 1, std::nullopt, zenity_args, "(not run)"},
             Case{"only kdialog", false, true, "/srv/x\n", 0, "/srv/x", "(not run)", kdialog_args},
             Case{"a relative answer", false, true, "srv/x\n", 0, std::nullopt, "(not run)", kdialog_args},
             Case{"neither", false, false, "", 0, "(failure)", "(not run)", "(not run)"},
         }) {
        FakeTools tools;
        if (c.zenity) tools.add("zenity", c.printed, c.exit_code);
        if (c.kdialog) tools.add("kdialog", c.printed, c.exit_code);
        // The tools folder is passed as the search path, so only the scripts added in this case
        // can be found.
        const FolderPick pick = run_folder_picker(request, tools.path());
        if (c.picked == "(failure)") {
            ASSERT_FALSE(pick) << c.name;
            EXPECT_EQ(pick.error(), "Couldn't open a folder picker: install zenity or kdialog") << c.name;
        } else {
            ASSERT_TRUE(pick) << c.name << ": " << pick.error();
            // A successful pick holds an optional path: nullopt for no choice, otherwise the
            // printed folder with its trailing newline stripped.
            EXPECT_EQ(pick->has_value() ? std::optional<std::string>((*pick)->string()) : std::nullopt, c.picked) << c.name;
        }
        EXPECT_EQ(tools.args_of("zenity"), c.zenity_args) << c.name;
        EXPECT_EQ(tools.args_of("kdialog"), c.kdialog_args) << c.name;
    }
}

TEST(DesktopServices, APickerThatCannotOpenSaysWhy) {
    FakeTools tools;
    test::ScopedEnv env;
    // PATH holds only an empty folder, so neither picker is found.
    env.set("PATH", tools.path());
    std::optional<FolderPick> answer;
    {
        auto services = make_system_desktop_services();
        // pick_folder answers through the callback; the outer optional shows the callback ran, and
        // the inner result carries kNoFolderPicker.
        services->pick_folder("/home", [&](FolderPick pick) { answer = std::move(pick); });
    }  // the end waits for the worker
    ASSERT_TRUE(answer.has_value());
    ASSERT_FALSE(*answer);
    EXPECT_EQ(answer->error(), kNoFolderPicker);
}

TEST(DesktopNotification, ShownThroughNotifySendWhenItWorks) {
    FakeTools tools;
    // Without notify-send in the search path the call reports false.
    EXPECT_FALSE(show_desktop_notification("Summary", "Body", tools.path())) << "no notify-send";
    tools.add("notify-send", "", 0);
    // Summary and body go as separate arguments after an app-name option, and the body's shell
    // syntax arrives untouched.
    EXPECT_TRUE(show_desktop_notification("Quorvane was not uninstalled", "Neither zenity; $(id)", tools.path()));
    EXPECT_EQ(tools.args_of("notify-send"), "--app-name=Quorvane\nQuorvane was not uninstalled\nNeither zenity; $(id)\n");
    // Rewriting the script to exit 1 shows a nonzero exit also counts as not shown.
    tools.add("notify-send", "", 1);
    EXPECT_FALSE(show_desktop_notification("Summary", "Body", tools.path())) << "no notification server";
}

}  // namespace
}  // namespace qvn
