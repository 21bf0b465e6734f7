/*
 * Tests how Settings are written to and read from JSON, and how floats are turned into text. A
 * fixture points HOME and XDG_CONFIG_HOME at a fresh temporary folder so that the default download
 * folder is predictable. Its helpers write Settings into a string and read text back through
 * JsonReader. The tests pin the default state file text byte for byte and check that missing keys
 * keep their defaults and that arrays fill fields in order. They also pin the exact error for each
 * kind of bad input, with its line and column, and how ui_scale and other floats are printed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/json/float_text.hpp"
#include "model/json/settings_json.hpp"
#include "model/json/state_json.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

// The default download folder comes from the environment: each test gets its own home.
class SettingsJson : public ::testing::Test {
protected:
    void SetUp() override {
        // The config folder lies inside the temporary home, so a user-dirs.dirs file written by a
        // test is the one make_default_settings reads.
        env_.set("HOME", home_.path().string()).set("XDG_CONFIG_HOME", (home_ / "config").string());
    }

    std::string settings_text(const Settings& settings) {
        std::string out;
        write_settings_json(settings, out);
        return out;
    }

    // Reads the text as a Settings value on its own, not as part of a whole state document.
    Result<Settings> read_text(const std::string& text) {
        JsonReader in(text);
        return read_settings_json(in);
    }

    test::TempDir home_;
    test::ScopedEnv env_;
};

// Builds the expected text for make_default_settings with only the folder swapped in. The folder
// is pasted in raw, so callers must pass it already JSON-escaped, as the user-dirs test does with
// its quotes.
std::string default_settings_text(const std::string& download_dir) {
    return R"({"download_dir":")" + download_dir +
           R"(","category_folders":false,"max_concurrent":3,"connections":8,"speed_limit_kib":0,"max_retries":5,)"
           R"("clipboard_monitor":true,"confirm_browser_downloads":true,"confirm_clipboard_downloads":false,)"
           R"("quick_popup":true,"finish_popup":true,"video_popup":true,"schedule":{"enabled":false,"start_hour":2,)"
           R"("start_minute":0,"stop_enabled":false,"stop_hour":7,"stop_minute":0},"vibrancy":true,"theme":0,)"
           R"("dark_style":0,"accent":0,"reduce_motion":false,"ui_scale":1.0,"media_cookies_browser":"",)"
           R"("bond_networks":false,"networks":[],"user_agent":"Quorvane/0.3.0"})";
}

// Keys come out in the order downloads, settings, next_id, and the starting state is an empty list
// with next_id 1.
TEST_F(SettingsJson, DefaultStateFileTextByteForByte) {
    Persisted state;
    state.settings = make_default_settings();
    auto text = write_state_json(state);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"({"downloads":[],"settings":)" + default_settings_text((home_ / "Downloads").string()) +
                         R"(,"next_id":1})");
}

TEST_F(SettingsJson, DefaultDownloadFolderFollowsUserDirs) {
    std::filesystem::create_directories(home_ / "config");
    // The file has a comment line, an unrelated entry, and a download entry that uses $HOME and
    // escaped quotes. The expected folder has $HOME expanded and the backslashes removed.
    test::write_file(home_ / "config" / "user-dirs.dirs",
                     "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                     "XDG_DOWNLOAD_DIR=\"$HOME/Fetched \\\"files\\\"\"\n");
    EXPECT_EQ(make_default_settings().download_dir, home_ / "Fetched \"files\"");
    // In the written text the quotes come back escaped, because default_settings_text inserts the
    // folder verbatim.
    EXPECT_EQ(settings_text(make_default_settings()),
              default_settings_text((home_ / "Fetched \\\"files\\\"").string()));
}

TEST_F(SettingsJson, ReadingKeepsDefaultsForMissingKeys) {
    const Settings defaults = make_default_settings();

    auto empty = read_text("{}");
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_EQ(*empty, defaults);

    auto theme = read_text(R"({"theme":2})");
    ASSERT_TRUE(theme) << theme.error();
    Settings expected = defaults;
    expected.theme = 2;
    EXPECT_EQ(*theme, expected);

    // An array is read by position: its three elements fill download_dir, category_folders and
    // max_concurrent, the first three fields in written order, and every later field keeps its
    // default.
    auto first_three = read_text(R"(["/data",true,9])");
    ASSERT_TRUE(first_three) << first_three.error();
    expected = defaults;
    expected.download_dir = "/data";
    expected.category_folders = true;
    expected.max_concurrent = 9;
    EXPECT_EQ(*first_three, expected);

    // Unknown keys are skipped even when they hold nested objects and arrays. Schedule may be
    // given as an array of its six fields in order: enabled, start_hour, start_minute,
    // stop_enabled, stop_hour, stop_minute.
    auto unknown = read_text(R"({"future":{"list":[1,[2]]},"connections":255,"schedule":[true,1,2,true,3,4]})");
    ASSERT_TRUE(unknown) << unknown.error();
    EXPECT_EQ(unknown->connections, 255);
    EXPECT_EQ(unknown->schedule, (Schedule{true, 1, 2, true, 3, 4}));
    EXPECT_EQ(unknown->download_dir, defaults.download_dir);
}

TEST_F(SettingsJson, ReadingErrors) {
    struct Case {
        std::string text;
        std::string error;
    };
    // The column points at the last character read. In {"connections":300} the value ends at
    // character 18, so 300, which is outside u8's 0..255, is reported at column 18.
    const Case cases[] = {
        {R"({"schedule":{"enabled":true}})", "missing field `start_hour` at line 1 column 28"},
        {R"({"schedule":[true,2,0]})", "invalid length 3, expected struct Schedule with 6 elements at line 1 column 22"},
        {R"({"schedule":[true,2,0,false,7,0,1]})", "trailing characters at line 1 column 33"},
        {R"({"schedule":5})", "invalid type: integer `5`, expected struct Schedule at line 1 column 13"},
        {R"({"schedule":{"enabled":true,"enabled":true}})", "duplicate field `enabled` at line 1 column 37"},
        {R"({"connections":300})", "invalid value: integer `300`, expected u8 at line 1 column 18"},
        {R"({"max_concurrent":-1})", "invalid value: integer `-1`, expected usize at line 1 column 20"},
        {R"({"max_retries":4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1 column 25"},
        {R"({"ui_scale":null})", "invalid type: null, expected f32 at line 1 column 16"},
        {R"({"ui_scale":"1"})", "invalid type: string \"1\", expected f32 at line 1 column 15"},
        {R"({"networks":"eth0"})", "invalid type: string \"eth0\", expected a sequence at line 1 column 18"},
        {R"({"networks":[1]})", "invalid type: integer `1`, expected a string at line 1 column 14"},
        {R"({"download_dir":1})", "invalid type: integer `1`, expected path string at line 1 column 17"},
        {R"({"theme":1,"theme":1})", "duplicate field `theme` at line 1 column 18"},
    };
    for (const Case& c : cases) {
        auto read = read_text(c.text);
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error(), c.error) << c.text;
    }

    // The array holds 24 elements, one more than the 23 settings fields, and the extra 1 is
    // rejected as trailing characters rather than ignored.
    auto too_long = read_text("[" + std::string("\"/d\",false,3,8,0,5,true,true,false,true,true,true,") +
                              R"({"enabled":false,"start_hour":2,"start_minute":0,"stop_enabled":false,"stop_hour":7,"stop_minute":0},)"
                              R"(true,0,0,0,false,1.0,"",false,[],"ua",1])");
    ASSERT_FALSE(too_long);
    EXPECT_NE(too_long.error().find("trailing characters at line 1 column "), std::string::npos) << too_long.error();
}

TEST_F(SettingsJson, UiScaleTexts) {
    struct Case {
        const char* json;
        float value;
        const char* written;
    };
    // Each case gives the JSON value read, the float stored and the text written back. Values
    // beyond the float range fall back to 1.0 whatever their sign, while 1e-50 underflows to 0.0.
    // Whole numbers such as 1 are written as 1.0.
    const Case cases[] = {
        {"1", 1.0f, "1.0"},
        {"1.15", 1.15f, "1.15"},
        {"2.5", 2.5f, "2.5"},
        {"0.75", 0.75f, "0.75"},
        {"-3", -3.0f, "-3.0"},
        {"1e39", 1.0f, "1.0"},  // too large for a float: kept usable instead of unreadable
        {"-1e39", 1.0f, "1.0"},
        {"3.4028235e38", 3.4028235e38f, "3.4028235e38"},
        {"1e-50", 0.0f, "0.0"},
    };
    for (const Case& c : cases) {
        auto read = read_text(std::string(R"({"ui_scale":)") + c.json + "}");
        ASSERT_TRUE(read) << c.json << ": " << read.error();
        EXPECT_EQ(read->ui_scale, c.value) << c.json;
        const std::string text = settings_text(*read);
        EXPECT_NE(text.find(std::string("\"ui_scale\":") + c.written + ","), std::string::npos) << text;
    }

    Settings odd = make_default_settings();
    // JSON has no number for infinity or NaN, so 1.0 is written in their place.
    for (float value : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        odd.ui_scale = value;
        EXPECT_NE(settings_text(odd).find("\"ui_scale\":1.0,"), std::string::npos);
    }
}

// Comparing written texts checks every field at once. The texts differ after b changes, so a kept
// its own networks.
TEST_F(SettingsJson, TextsCompareSettings) {
    Settings a = make_default_settings();
    a.networks = {"eth0", "wlan0"};
    Settings b = clone_settings(a);
    EXPECT_EQ(settings_text(a), settings_text(b));
    b.networks[1] = "usb0";
    EXPECT_NE(settings_text(a), settings_text(b));
}

// shortest_text writes the fewest digits that read back to the same value. The cases pin where it
// switches to an exponent: above 1e12 and below 1e-6 for floats, above 1e15 and below 1e-5 for
// doubles.
TEST(FloatText, ShortestRoundTripLayout) {
    const std::pair<float, const char*> floats[] = {
        {1.0f, "1.0"},         {1.15f, "1.15"},       {0.1f, "0.1"},       {123456.0f, "123456.0"},
        {1e12f, "1000000000000.0"}, {1e13f, "1e13"},  {1e20f, "1e20"},     {0.00001f, "0.00001"},
        {1e-6f, "0.000001"},   {1e-7f, "1e-7"},       {1.5e-7f, "1.5e-7"}, {-0.0f, "-0.0"},
        {3.4028235e38f, "3.4028235e38"},
    };
    for (const auto& [value, text] : floats) EXPECT_EQ(shortest_text(value), text) << text;

    const std::pair<double, const char*> doubles[] = {
        {1.5, "1.5"},        {100.0, "100.0"},  {1e15, "1000000000000000.0"}, {1e16, "1e16"},
        {0.0001, "0.0001"},  {1e-5, "0.00001"}, {1e-6, "1e-6"},    {-2.5e-10, "-2.5e-10"},        {0.1 + 0.2, "0.30000000000000004"},
    };
    for (const auto& [value, text] : doubles) EXPECT_EQ(shortest_text(value), text) << text;

    // plain_text writes even 1e21 and 1.25e-7 in full, without an exponent.
    const std::pair<double, const char*> plain[] = {
        {1e21, "1000000000000000000000.0"}, {1.25e-7, "0.000000125"}, {-2.0, "-2.0"}, {0.0, "0.0"},
    };
    for (const auto& [value, text] : plain) EXPECT_EQ(plain_text(value), text) << text;
}

}  // namespace
}  // namespace qvn
