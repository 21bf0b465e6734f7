#include "model/text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvn {
namespace {

struct RepairCase {
    std::string bytes;
    std::string repaired;  // equal to `bytes` exactly when they are well-formed
};

// Each longest ill-formed start becomes one U+FFFD; everything well-formed passes unchanged.
TEST(Utf8, ChecksAndRepairsEveryKindOfIllFormedText) {
    const std::string r = "\xEF\xBF\xBD";
    const std::vector<RepairCase> cases{
        {"", ""},
        {"plain", "plain"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},      // U+10FFFF, the last one
        {"a\x80z", "a" + r + "z"},                     // a lone continuation byte
        {"\xC0\xAF", r + r},                           // overlong
        {"\xE0\x80\xAF", r + r + r},                   // overlong
        {"\xED\xA0\x80", r + r + r},                   // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},           // past U+10FFFF
        {"\xF5\x80", r + r},                           // no such lead byte
        {"\xE2\x82", r},                               // cut short at the end
        {"\xE2\x82z", r + "z"},                        // cut short before ASCII
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8::is_valid(c.bytes), c.bytes == c.repaired) << testing::PrintToString(c.bytes);
        EXPECT_EQ(utf8::make_valid(c.bytes), c.repaired) << testing::PrintToString(c.bytes);
    }
}

TEST(Utf8, EncodesAndDecodesCodePointsOfEveryLength) {
    for (const char32_t code_point : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600', U'\U0010FFFF'}) {
        std::string text;
        utf8::append(text, code_point);
        text += 'z';
        std::size_t pos = 0;
        EXPECT_EQ(utf8::next_code_point(text, pos), code_point);
        EXPECT_EQ(pos, text.size() - 1);
    }
    EXPECT_EQ(utf8::from_latin1("caf\xE9 \xFF"), "caf\xC3\xA9 \xC3\xBF");
}

}  // namespace
}  // namespace qvn
