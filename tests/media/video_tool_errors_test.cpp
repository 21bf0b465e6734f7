/*
 * Checks how describe_video_tool_error turns a tool's error line into a short text and how
 * is_sign_in_error spots sign-in failures.
 */
#include <gtest/gtest.h>

#include <string>

#include "media/video_tool_errors.hpp"

namespace qvn {
namespace {

// Pinning the lengths of the two fixed texts makes any change to them show up here.
TEST(VideoToolErrors, SignInMessageIsTheFixedText) {
    EXPECT_EQ(kSignInMessage.size(), 195u);
    EXPECT_EQ(kUnreachableSiteMessage.size(), 65u);
}

struct DescribeCase {
    std::string text;
    std::string expected;
};

TEST(VideoToolErrors, DescribesErrorLines) {
    const std::string sign_in(kSignInMessage);
    const std::string unreachable(kUnreachableSiteMessage);
    // Leading ERROR: markers, even repeated ones, a [site] id: part and surrounding whitespace are
    // dropped, with non-breaking and em spaces counted as whitespace. Sign-in phrases in any
    // letter case map to the sign-in text, and reachability failures map to the unreachable text.
    const DescribeCase cases[] = {
        {"ERROR: [generic] abc123: Sign in to confirm your age", sign_in},
        {"ERROR: [youtube] x: Use --COOKIES-from-browser", sign_in},
        {"ERROR: [generic] abc123: Video unavailable", "Video unavailable"},
        {"ERROR: [generic] 123: Unable to download webpage: connection reset", unreachable},
        {"ERROR: [generic] 1: Read Timed Out", unreachable},
        {"ERROR: Postprocessing: ffprobe and ffmpeg not found", "ffprobe and ffmpeg not found"},
        {"ERROR: Unable to extract data: reason", "Unable to extract data: reason"},
        {"ERROR:ERROR: x", "x"},
        {"ERROR:", ""},
        {"", ""},
        {"please sign in", "please sign in"},
        {"\u00a0 ERROR: [site] id: gone \u2003", "gone"},
        {"ERROR: [site] LOGIN: \u00c4rger", "\u00c4rger"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe_video_tool_error(c.text), c.expected) << c.text;
}

TEST(VideoToolErrors, CutsLongMessagesAtWholeCharacters) {
    // Long texts are cut to 220 characters, never inside a multibyte UTF-8 character.
    EXPECT_EQ(describe_video_tool_error(std::string(300, 'a')), std::string(220, 'a'));
    std::string umlauts;
    for (int i = 0; i < 300; ++i) umlauts += "\u00e4";
    const std::string described = describe_video_tool_error(umlauts);
    EXPECT_EQ(described.size(), 440u);  // 220 characters of two bytes each
    EXPECT_EQ(described, umlauts.substr(0, 440));
}

TEST(VideoToolErrors, RecognisesSignInFailures) {
    // Matching ignores letter case, but a non-breaking space does not count as a plain space.
    const std::pair<std::string, bool> cases[] = {
        {"ERROR: [generic] abc123: Sign in to confirm your age", true},
        {"please sign in", true},
        {"Confirm you are not a bot", true},
        {"use --cookies", true},
        {"LOGIN REQUIRED", true},
        {"only for logged-in users", true},
        {"Video unavailable", false},
        {"", false},
        {"SIGN\u00a0IN", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(is_sign_in_error(text), expected) << text;
}

}  // namespace
}  // namespace qvn
