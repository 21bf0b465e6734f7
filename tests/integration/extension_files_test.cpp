/*
 * Checks the embedded browser-extension file table and the function that writes it to disk.
 * extension_files() must hold nine entries in a fixed order, five text files followed by four icon
 * PNGs, and the tests reach into it by position: 0 is the manifest, 1 the background script, 4 the
 * content script, and 5 to 8 the icons. The WrittenExtension fixture writes into a fresh temporary
 * folder. It then compares modification times to show that files already matching their embedded
 * bytes are left untouched. The last test covers strip_verbatim_prefix on long-path forms.
 */
#include "integration/extension_files.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "integration/extension_ids.hpp"
#include "support/png_reader.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

using test::read_file;
using test::TempDir;

// Order matters: the tests below address files by index into this list, so inserting a name shifts
// every index.
const std::vector<std::string> kNames = {"manifest.json", "background.js", "popup.html",   "popup.js",     "content.js",
                                          "icons/16.png",  "icons/32.png",  "icons/48.png", "icons/128.png"};

TEST(ExtensionFiles, HoldTheNineFilesInOrder) {
    const auto& files = extension_files();
    ASSERT_EQ(files.size(), kNames.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].relative_name, kNames[i]);
        // Only the first five entries are text; indexes 5 to 8 are binary icons, so the
        // line-ending and byte-order-mark checks would not apply to them.
        if (i < 5) {
            EXPECT_EQ(files[i].bytes, read_file(std::filesystem::path(QVN_EXTENSION_SOURCE_DIR) / kNames[i]))
                << "the executable carries the extension folder as it is";
            EXPECT_TRUE(files[i].bytes.ends_with("\n")) << kNames[i];
            EXPECT_EQ(files[i].bytes.find('\r'), std::string::npos) << kNames[i];
            // Exactly one file, the manifest (i == 0), must start with a UTF-8 byte-order mark,
            // and every other text file must not.
            EXPECT_EQ(files[i].bytes.starts_with("\xEF\xBB\xBF"), i == 0) << kNames[i];
        }
    }
}

TEST(ExtensionFiles, IconsAreTheLogoAtEachSize) {
    const auto& files = extension_files();
    const int sizes[] = {16, 32, 48, 128};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& png = files[5 + i].bytes;
        const auto image =
            test::decode_png(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
        ASSERT_TRUE(image) << files[5 + i].relative_name;
        EXPECT_EQ(image->width, static_cast<std::uint32_t>(sizes[i]));
        EXPECT_EQ(image->height, static_cast<std::uint32_t>(sizes[i]));
    }
}

TEST(ExtensionFiles, CarryTheSharedIdentifiers) {
    const auto& files = extension_files();
    // substr(3) skips the three-byte byte-order mark that the first test requires at the start of
    // the manifest.
    const auto manifest = nlohmann::json::parse(files[0].bytes.substr(3));
    EXPECT_EQ(manifest["key"], EXTENSION_PUBLIC_KEY);
    EXPECT_EQ(manifest["browser_specific_settings"]["gecko"]["id"], FIREFOX_ADDON_ID);
    EXPECT_EQ(manifest["version"], "0.3.1");
    // The host name is searched for inside quotes, so a match within a longer identifier does not
    // count.
    EXPECT_NE(files[1].bytes.find("\"" + std::string(NATIVE_HOST_NAME) + "\""), std::string::npos);
}

struct WrittenExtension : testing::Test {
    TempDir root{"qvn-extension"};
    // Neither this folder nor its parent exists under the fresh root, so write_extension_files
    // must create the missing folders itself.
    std::filesystem::path folder = root / "install/extension";

    std::vector<std::filesystem::file_time_type> times() const {
        std::vector<std::filesystem::file_time_type> out;
        for (const auto& name : kNames) out.push_back(std::filesystem::last_write_time(folder / name));
        return out;
    }
    void age_every_file() const {
        // Backdating every file by 24 hours makes any rewrite show up as a changed timestamp, even
        // on file systems with coarse time resolution.
        const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
        for (const auto& name : kNames) std::filesystem::last_write_time(folder / name, old);
    }
};

TEST_F(WrittenExtension, WritesEveryFileAndReturnsTheFolder) {
    const auto written = write_extension_files(folder);
    ASSERT_TRUE(written) << written.error().message();
    EXPECT_EQ(*written, folder.string());
    for (const auto& file : extension_files()) EXPECT_EQ(read_file(folder / file.relative_name), file.bytes);
}

TEST_F(WrittenExtension, RewritesOnlyTheFilesThatDiffer) {
    ASSERT_TRUE(write_extension_files(folder));
    age_every_file();
    const auto before = times();
    // After this, content.js is the only file whose bytes differ from its embedded copy.
    test::write_file(folder / "content.js", "changed");

    ASSERT_TRUE(write_extension_files(folder));
    const auto after = times();
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == "content.js") {
            EXPECT_NE(after[i], before[i]);
        } else {
            EXPECT_EQ(after[i], before[i]) << kNames[i];
        }
    }
    EXPECT_EQ(read_file(folder / "content.js"), extension_files()[4].bytes);
}

TEST_F(WrittenExtension, StopsAtTheFirstFailureKeepingEarlierFiles) {
    std::filesystem::create_directories(folder / "popup.js");  // a folder where popup.js belongs
    const auto written = write_extension_files(folder);
    // Files are written in table order, so popup.html (index 2) is written before the failing
    // popup.js (index 3). content.js (index 4) is never reached.
    ASSERT_FALSE(written);
    // The failure comes back as a std::error_code that compares equal to the portable errc value.
    EXPECT_EQ(written.error(), std::errc::is_a_directory);
    EXPECT_TRUE(std::filesystem::exists(folder / "popup.html"));
    EXPECT_FALSE(std::filesystem::exists(folder / "content.js"));
}

TEST(StripVerbatimPrefix, DropsOnlyTheLongPathPrefixes) {
    const struct {
        std::string path;
        std::string shown;
    } cases[] = {
        {R"(\\?\C:\Apps\Quorvane\extension)", R"(C:\Apps\Quorvane\extension)"},
        {R"(\\?\UNC\server\share\ext)", R"(\\server\share\ext)"},
        {"/home/ada/.local/lib/quorvane/extension", "/home/ada/.local/lib/quorvane/extension"},
        {R"(\\?)", R"(\\?)"},
        {"", ""},
    };
    // Only the "\\?\" prefix is dropped, and "\\?\UNC\" becomes "\\". A bare "\\?" without a
    // trailing backslash, an ordinary path and the empty string all come back unchanged.
    for (const auto& c : cases) EXPECT_EQ(strip_verbatim_prefix(c.path), c.shown) << c.path;
}

}  // namespace
}  // namespace qvn
