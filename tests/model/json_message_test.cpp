/*
 * Tests parse_json_message and describe_json_value. For an object, parse_json_message yields the
 * parsed nlohmann::json value and also the top-level members in text order, repeated keys
 * included. Cases cover surrounding whitespace, non-object values, malformed input, the nesting
 * limit, and how describe_json_value renders numbers and strings for error messages.
 */
#include "model/json/json_message.hpp"

#include <gtest/gtest.h>

#include <string>

namespace qvn {
namespace {

// members lists each top-level pair as written, so the repeated b appears twice and in place.
TEST(ParseJsonMessage, KeepsTopLevelMembersInOrderWithRepeats) {
    const auto message = parse_json_message(R"( {"b":1,"a":{"n":[true,null]},"b":"two"} )" "\n");
    ASSERT_TRUE(message) << message.error();
    ASSERT_EQ(message->members.size(), 3u);
    EXPECT_EQ(message->members[0].key, "b");
    EXPECT_EQ(message->members[0].value, 1);
    EXPECT_EQ(message->members[1].key, "a");
    EXPECT_EQ(message->members[1].value, nlohmann::json::parse(R"({"n":[true,null]})"));
    EXPECT_EQ(message->members[2].value, "two");
    // The whole value keeps the last of a repeated key, like any JSON object.
    EXPECT_EQ(message->value, nlohmann::json::parse(R"({"a":{"n":[true,null]},"b":"two"})"));
}

// Each result must equal what nlohmann::json::parse builds from the same text, for nested arrays
// and objects and for bare scalars.
TEST(ParseJsonMessage, BuildsNestedValuesAndNonObjects) {
    const char* texts[] = {R"([1,[2,{"k":[3,-4,5.5]}],"s"])", "42", "null", R"({"o":{"p":{"q":{}}}})", "[]", "{}"};
    for (const char* text : texts) {
        const auto message = parse_json_message(text);
        ASSERT_TRUE(message) << text;
        EXPECT_EQ(message->value, nlohmann::json::parse(text)) << text;
    }
    // A top-level value that is not an object gives an empty members list.
    EXPECT_TRUE(parse_json_message("[1]")->members.empty());
}

// Rejected inputs: empty text, an unclosed object, trailing data after the value, a trailing
// comma, a truncated literal, a number too large for a double, invalid UTF-8 inside a string, and
// single-quoted keys.
TEST(ParseJsonMessage, RejectsMalformedText) {
    const char* texts[] = {"", "{", R"({"a":1} {"b":2})", R"({"a":1,})", "nul", "1e400",
                           "\"\xFF\"", R"({'a':1})"};
    for (const char* text : texts) EXPECT_FALSE(parse_json_message(text)) << text;
}

// kMaxJsonDepth levels of arrays parse, and one more fails with the limit message. Much deeper
// input must be refused by the depth count instead of by recursion, including arrays nested inside
// an object member.
TEST(ParseJsonMessage, BoundsTheNesting) {
    const auto nested = [](std::size_t depth) {
        return std::string(depth, '[') + std::string(depth, ']');
    };
    EXPECT_TRUE(parse_json_message(nested(kMaxJsonDepth)));
    const auto too_deep = parse_json_message(nested(kMaxJsonDepth + 1));
    ASSERT_FALSE(too_deep);
    EXPECT_EQ(too_deep.error(), "recursion limit exceeded");
    // Far beyond any stack: must fail quickly, not crash.
    EXPECT_FALSE(parse_json_message(std::string(1'000'000, '[')));
    EXPECT_FALSE(parse_json_message(std::string(500'000, '[') + "{\"a\":" + std::string(500'000, '[')));
}

TEST(DescribeJsonValue, FloatsInFullWithADecimalPoint) {
    struct Case {
        const char* json;
        const char* text;
    };
    const Case cases[] = {
        {"1.5", "floating point `1.5`"},
        {"-0.25", "floating point `-0.25`"},
        {"1e21", "floating point `1000000000000000000000.0`"},
        {"1.25e-7", "floating point `0.000000125`"},
        {"18446744073709551616", "floating point `18446744073709552000.0`"},
        {"18446744073709551615", "integer `18446744073709551615`"},
        {"-9223372036854775808", "integer `-9223372036854775808`"},
        {R"("tab\there \u0001")", R"(string "tab\there \u{1}")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe_json_value(nlohmann::json::parse(c.json)), c.text) << c.json;
    }
}

}  // namespace
}  // namespace qvn
