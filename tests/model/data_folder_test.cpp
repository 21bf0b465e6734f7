/*
 * Tests how the data folder is located, created and guarded, and how the default download folder
 * is chosen. Environment variables are changed through test::ScopedEnv, one per scope, and files
 * are made under test::TempDir. The location tests call resolve_data_folder and
 * temporary_folder_fallback again after each environment change. The creation tests inspect the
 * permission bits that create_data_folder leaves. choose_download_folder is fed
 * DownloadFolderSources directly, so no real home or config file is read.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "model/data_folder.hpp"
#include "model/default_download_folder.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

// When QVN_DATA_DIR is set, it is returned verbatim, even if it is empty, relative or nonexistent.
// A repeated call gives the same answer, and the final check shows that resolving never created
// the missing path.
TEST(DataFolder, ExplicitFolderIsTakenAsItIs) {
    for (const char* value : {"", "relative/data", "/does/not/exist"}) {
        test::ScopedEnv env;
        env.set("QVN_DATA_DIR", value);
        const std::filesystem::path expected(value);
        EXPECT_EQ(resolve_data_folder(), expected);
        EXPECT_EQ(resolve_data_folder(), expected) << "a second call";
    }
    EXPECT_FALSE(std::filesystem::exists("/does/not/exist"));
}

// With QVN_DATA_DIR unset, an absolute XDG_DATA_HOME is the base; a relative or missing one falls
// back to HOME plus .local/share. The temporary fallback goes under XDG_RUNTIME_DIR when that is
// set, otherwise under /tmp with the effective user id appended.
TEST(DataFolder, UserDataFolderThenFallback) {
    test::ScopedEnv env;
    env.unset("QVN_DATA_DIR").set("HOME", "/home/ann").set("XDG_DATA_HOME", "/xdg/data");
    EXPECT_EQ(resolve_data_folder(), "/xdg/data/Quorvane/Quorvane/data");
    env.set("XDG_DATA_HOME", "relative");  // not absolute: ignored
    EXPECT_EQ(resolve_data_folder(), "/home/ann/.local/share/Quorvane/Quorvane/data");
    env.unset("XDG_DATA_HOME");
    EXPECT_EQ(resolve_data_folder(), "/home/ann/.local/share/Quorvane/Quorvane/data");

    env.set("XDG_RUNTIME_DIR", "/run/user/1000");
    EXPECT_EQ(temporary_folder_fallback(), "/run/user/1000/quorvane");
    env.unset("XDG_RUNTIME_DIR");
    EXPECT_EQ(temporary_folder_fallback(), "/tmp/quorvane-" + std::to_string(::geteuid()));
}

// Masking with 07777 keeps the setuid, setgid and sticky bits along with the permissions, so a
// compare against 0700 is exact. lstat reports on a symlink itself rather than its target.
unsigned mode_of(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// create_data_folder must create missing parents with mode 0700 too, succeed again on a folder
// that already exists, and return false when the path is a regular file.
TEST(DataFolder, CreatedFoldersArePrivate) {
    test::TempDir root;
    const auto data = root / "share" / "Quorvane" / "data";
    ASSERT_TRUE(create_data_folder(data));
    EXPECT_EQ(mode_of(root / "share"), 0700u);
    EXPECT_EQ(mode_of(data), 0700u);
    EXPECT_TRUE(create_data_folder(data));  // an existing folder is fine

    test::write_file(root / "file", "x");
    EXPECT_FALSE(create_data_folder(root / "file"));
}

// A fallback under a shared runtime directory is accepted only as a real directory owned by the
// current user. A preexisting 0777 directory is tightened to 0700. A symlink to another directory,
// or a directory owned by a different user, is refused.
TEST(DataFolder, TemporaryFallbackMustBeOursAndPrivate) {
    test::TempDir runtime;
    test::ScopedEnv env;
    env.set("XDG_RUNTIME_DIR", runtime.path().string());
    const auto fallback = temporary_folder_fallback();

    std::filesystem::create_directory(fallback);
    ::chmod(fallback.c_str(), 0777);
    ASSERT_TRUE(create_data_folder(fallback));
    EXPECT_EQ(mode_of(fallback), 0700u);

    std::filesystem::remove(fallback);
    std::filesystem::create_directory(runtime / "elsewhere");
    std::filesystem::create_directory_symlink(runtime / "elsewhere", fallback);
    EXPECT_FALSE(create_data_folder(fallback));

    if (::geteuid() == 0) {  // only root can hand a folder to another user
        std::filesystem::remove(fallback);
        std::filesystem::create_directory(fallback);
        ASSERT_EQ(::chown(fallback.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(create_data_folder(fallback));
    }
}

// choose_download_folder takes XDG_DOWNLOAD_DIR from the user-dirs text when the value is absolute
// after $HOME expansion, ignoring surrounding whitespace. A relative value, a commented line or no
// text falls back to home/Downloads. Without a home, the text is ignored even if absolute and the
// third source is used as is. With nothing known, the result is an empty path.
TEST(DefaultDownloadFolder, Choice) {
    struct Case {
        DownloadFolderSources sources;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {{"/home/ann", "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n", "/cwd"}, "/home/ann/Fetched"},
        {{"/home/ann", "  XDG_DOWNLOAD_DIR=\"/srv/in\"  \n", std::nullopt}, "/srv/in"},
        {{"/home/ann", "XDG_DOWNLOAD_DIR=\"$HOME\"", std::nullopt}, "/home/ann"},
        {{"/home/ann", "XDG_DOWNLOAD_DIR=\"relative\"\nXDG_MUSIC_DIR=\"/m\"", std::nullopt}, "/home/ann/Downloads"},
        {{"/home/ann", "# XDG_DOWNLOAD_DIR=\"/commented\"", std::nullopt}, "/home/ann/Downloads"},
        {{"/home/ann", std::nullopt, std::nullopt}, "/home/ann/Downloads"},
        {{std::nullopt, "XDG_DOWNLOAD_DIR=\"/srv/in\"", "/cwd"}, "/cwd"},
        {{std::nullopt, std::nullopt, std::nullopt}, ""},
    };
    // Each failure is labelled with the path that was expected.
    for (const Case& c : cases) EXPECT_EQ(choose_download_folder(c.sources), c.expected) << c.expected;
}

}  // namespace
}  // namespace qvn
