/*
 * Table-driven checks of three name helpers, each row pairing an input with the exact expected
 * output. sanitize_file_name turns any string into a single path component. file_name_from_url
 * takes a URL's last path segment, decodes it, and falls back to a host-based or fixed name.
 * prefer_name_with_extension chooses between an optional explicit name, a URL-derived name and the
 * current name.
 */
#include <gtest/gtest.h>

#include <string>
#include <ostream>

#include "engine/files/file_names.hpp"

namespace qvn {
namespace {

struct NameCase {
    std::string input;
    std::string expected;
};
// GoogleTest names a failing row by its input, printed quoted and escaped by PrintToString, so NUL
// and control bytes in a case stay readable.
void PrintTo(const NameCase& c, std::ostream* out) { *out << testing::PrintToString(c.input); }

class SanitizeFileName : public testing::TestWithParam<NameCase> {};

TEST_P(SanitizeFileName, GivesTheSafeName) {
    EXPECT_EQ(sanitize_file_name(GetParam().input), GetParam().expected);
}

// Reserved device names are caught whatever their case, and also with an extension or a trailing
// space ("con.txt", "Com7", "nul .tar.gz"). They count only with a single digit, so "COM10.txt"
// passes unchanged while "LPT0" is caught. Leading and trailing spaces and dots are stripped,
// which can leave an empty result ("...", "..", ".").
INSTANTIATE_TEST_SUITE_P(
    Table, SanitizeFileName,
    testing::Values(
        NameCase{"a<b>:c?.txt", "a_b__c_.txt"}, NameCase{" .hidden. ", "hidden"},
        NameCase{"con.txt", "_con.txt"}, NameCase{"Com7", "_Com7"}, NameCase{"COM10.txt", "COM10.txt"},
        NameCase{"nul .tar.gz", "_nul .tar.gz"}, NameCase{"LPT0", "_LPT0"}, NameCase{"...", ""},
        NameCase{"  ...  ", ""}, NameCase{"a*b|c\"d", "a_b_c_d"},
        // Nothing from outside can leave the folder or hide control characters.
        NameCase{"../../x", "_.._x"}, NameCase{"/etc/passwd", "_etc_passwd"}, NameCase{"a\\b", "a_b"},
        NameCase{"..", ""}, NameCase{".", ""}, NameCase{std::string("a\0b", 3), "a_b"},
        NameCase{"tab\there\x7f\n", "tab_here__"}, NameCase{"x\xc2\x85y", "x_y"},
        // Unicode white space is trimmed; invalid UTF-8 becomes U+FFFD.
        NameCase{"\xe3\x80\x80name.txt\xc2\xa0", "name.txt"}, NameCase{"a\xff.txt", "a\xef\xbf\xbd.txt"}));

// A 254-byte name keeps 190 bytes of stem plus ".pdf". The 250-byte name has a 20-byte tail after
// its dot, and it is cut to its first 190 bytes, all 'a', so that tail counts as no extension. A
// 200-byte name is within the limit and comes back untouched.
TEST(SanitizeFileNameLength, KeepsAShortExtensionWhenCutting) {
    const std::string stem(250, 's');
    EXPECT_EQ(sanitize_file_name(stem + ".pdf"), std::string(190, 's') + ".pdf");
    const std::string long_tail = std::string(229, 'a') + "." + std::string(20, 'b');
    EXPECT_EQ(sanitize_file_name(long_tail), long_tail.substr(0, 190));
    const std::string exactly_200(200, 'x');
    EXPECT_EQ(sanitize_file_name(exactly_200), exactly_200);
}

TEST(SanitizeFileNameLength, CutsBeforeACharacterItWouldSplit) {
    // 189 ASCII bytes, then a three-byte character across the 190-byte mark.
    const std::string text = std::string(189, 'a') + "\xe2\x82\xac" + std::string(30, 'b');
    // The cut backs off to the last whole character, so 189 bytes remain rather than 190 with a
    // broken sequence at the end.
    EXPECT_EQ(sanitize_file_name(text), std::string(189, 'a'));
}

class FileNameFromUrl : public testing::TestWithParam<NameCase> {};

TEST_P(FileNameFromUrl, TakesTheDecodedLastSegment) {
    EXPECT_EQ(file_name_from_url(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileNameFromUrl,
    testing::Values(NameCase{"https://example.com/files/My%20Report.pdf", "My Report.pdf"},
                    NameCase{"https://example.com/dir/", "dir"},
                    NameCase{"https://example.com/", "example.com.html"},
                    NameCase{"https://example.com", "example.com.html"}, NameCase{"not a url", "download"},
                    NameCase{"", "download"}, NameCase{"https://example.com/a/%FF.bin", "\xef\xbf\xbd.bin"},
                    NameCase{"https://example.com/setup.exe?x=1#top", "setup.exe"},
                    NameCase{"https://example.com/a/100%.txt", "100%.txt"},
                    NameCase{"https://example.com/caf\xc3\xa9 menu.pdf", "caf\xc3\xa9 menu.pdf"},
                    // Encoded separators, dots and controls stay inside the name.
                    NameCase{"http://h/..%2F..%2Fx", "_.._x"}, NameCase{"http://h/a%5Cb", "a_b"},
                    NameCase{"http://h/%00", "_"}, NameCase{"http://h/%2E%2E", "h.html"},
                    NameCase{"http://h/x/%2E", "h.html"},
                    NameCase{"http://h/%2Fetc%2Fpasswd", "_etc_passwd"},
                    // Hosts as a URL parser holds them: lower case, international names in ASCII.
                    NameCase{"http://Example.COM/", "example.com.html"},
                    NameCase{"http://B\xc3\xbc""cher.Example/", "xn--bcher-kva.example.html"},
                    // In an http(s) path "\\" is "/", as browsers read it.
                    NameCase{"http://h/dir\\report.pdf", "report.pdf"},
                    NameCase{"https://h\\dir\\", "dir"}, NameCase{"http://h/a?b\\c.txt", "a"}));

// With no explicit name, the URL's name is proposed only when it has an extension and the current
// name is "download". Otherwise nullopt is returned and no new name is proposed. An explicit name
// is returned over both.
TEST(PreferNameWithExtension, FollowsTheTable) {
    EXPECT_EQ(prefer_name_with_extension(std::nullopt, "file.rar", "download"), "file.rar");
    EXPECT_EQ(prefer_name_with_extension(std::nullopt, "file.rar", "old.bin"), std::nullopt);
    EXPECT_EQ(prefer_name_with_extension(std::nullopt, "readme", "download"), std::nullopt);
    EXPECT_EQ(prefer_name_with_extension(std::string("a.pdf"), "file.rar", "old.bin"), "a.pdf");
}

}  // namespace
}  // namespace qvn
