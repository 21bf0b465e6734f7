#include <gtest/gtest.h>

#include <string>

#include "model/json/state_json.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

// Errors are checked inside a whole state document: the settings object starts line 2, so the
// column is counted within the text under test.
const std::string kLine1 = "{\"downloads\":[],\"next_id\":1,\"settings\":\n";

struct SyntaxCase {
    std::string line2;
    std::string error;
};

class StateJsonSyntax : public ::testing::Test {
protected:
    // Missing settings keys fall back to make_default_settings, which reads these variables.
    // Fixing them keeps results the same on every machine.
    void SetUp() override { env_.set("HOME", home_.path().string()).unset("XDG_CONFIG_HOME"); }

    test::TempDir home_;
    test::ScopedEnv env_;
};

TEST_F(StateJsonSyntax, ErrorsNameTheirLineAndColumn) {
    const SyntaxCase cases[] = {
        {R"({"networks":["a" "b"]}})", "expected `,` or `]` at line 2 column 18"},
        {R"({"networks":["a",]}})", "trailing comma at line 2 column 18"},
        {R"({"networks":["a")", "EOF while parsing a list at line 2 column 16"},
        {R"({"networks":)", "EOF while parsing a value at line 2 column 12"},
        {R"({"theme":1)", "EOF while parsing an object at line 2 column 10"},
        {R"({"theme":1,)", "EOF while parsing a value at line 2 column 11"},
        {R"({"theme":1 "x":2}})", "expected `,` or `}` at line 2 column 12"},
        {R"({"theme" 1}})", "expected `:` at line 2 column 10"},
        {R"({"theme":1,}})", "trailing comma at line 2 column 12"},
        {R"({1:2}})", "key must be a string at line 2 column 2"},
        {R"({"user_agent":"a\qb"}})", "invalid escape at line 2 column 18"},
        {R"({"user_agent":"\u12"}})", "invalid escape at line 2 column 21"},
        {R"({"user_agent":"\u12)", "EOF while parsing a string at line 2 column 19"},
        {R"({"user_agent":"\uDC00"}})", "lone leading surrogate in hex escape at line 2 column 21"},
        {R"({"user_agent":"\uD800\u0041"}})", "lone leading surrogate in hex escape at line 2 column 27"},
        {R"({"user_agent":"\uD800x"}})", "unexpected end of hex escape at line 2 column 22"},
        {"{\"user_agent\":\"a\tb\"}}", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 17"},
        {"{\"user_agent\":\"a\xC3\x28\"}}", "invalid unicode code point at line 2 column 19"},
        {R"({"user_agent":"a)", "EOF while parsing a string at line 2 column 16"},
        {R"({"theme":tru}})", "expected ident at line 2 column 13"},
        {R"({"vibrancy":nul)", "EOF while parsing a value at line 2 column 15"},
        {R"({"theme":01}})", "invalid number at line 2 column 11"},
        {R"({"theme":-}})", "invalid number at line 2 column 11"},
        {R"({"ui_scale":1.}})", "invalid number at line 2 column 15"},
        {R"({"ui_scale":1e}})", "invalid number at line 2 column 15"},
        {R"({"ui_scale":1.)", "EOF while parsing a value at line 2 column 14"},
        {R"({"ui_scale":1e999}})", "number out of range at line 2 column 17"},
        {R"({"x":[1,{"a":[true,]}]}})", "expected value at line 2 column 20"},
        {R"({"x":{"a" 1}}})", "expected `:` at line 2 column 11"},
        {R"({"x":[1 2]}})", "expected `,` or `]` at line 2 column 9"},
        {R"({"x":{"a":1 "b":2}}})", "expected `,` or `}` at line 2 column 13"},
        {R"({"x":{3:1}}})", "key must be a string at line 2 column 7"},
        {R"({"x":[1,2)", "EOF while parsing a list at line 2 column 9"},
        {R"({"x":1.e5}})", "invalid number at line 2 column 8"},
        {R"({"x":"\x"}})", "invalid escape at line 2 column 8"},
        {R"({"x":@}})", "expected value at line 2 column 6"},
        {R"({"theme":1}} {})", "trailing characters at line 2 column 14"},
    };
    for (const SyntaxCase& c : cases) {
        auto result = read_state_json(kLine1 + c.line2);
        ASSERT_FALSE(result) << c.line2;
        EXPECT_EQ(result.error(), c.error) << c.line2;
    }
}

TEST_F(StateJsonSyntax, DocumentLevelRules) {
    // Read without kLine1, so lines and columns are those of the whole document. Empty text
    // reports column 0, and bytes before the opening brace are rejected at column 1. [[],{}] is
    // the array form with one of three fields missing, and [[],{},1,2] has one element too many.
    const SyntaxCase cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"  \n ", "EOF while parsing a value at line 2 column 1"},
        {"\xEF\xBB\xBF{\"downloads\":[],\"settings\":{},\"next_id\":1}", "expected value at line 1 column 1"},
        {R"({"downloads":[],"settings":{},"next_id":1}{})", "trailing characters at line 1 column 43"},
        {R"({"downloads":[],"next_id":1})", "missing field `settings` at line 1 column 28"},
        {R"({"downloads":[],"downloads":[]})", "duplicate field `downloads` at line 1 column 27"},
        {R"({"downloads":[],"settings":{},"next_id":-1})", "invalid value: integer `-1`, expected u64 at line 1 column 42"},
        {R"({"downloads":[],"settings":{},"next_id":1.5})", "invalid type: floating point `1.5`, expected u64 at line 1 column 43"},
        {R"({"downloads":[],"settings":{},"next_id":"1"})", "invalid type: string \"1\", expected u64 at line 1 column 43"},
        {R"({"downloads":{},"settings":{},"next_id":1})", "invalid type: map, expected a sequence at line 1 column 13"},
        {R"([[],{}])", "invalid length 2, expected struct Persisted with 3 elements at line 1 column 7"},
        {R"([[],{},1,2])", "trailing characters at line 1 column 10"},
        {R"(true)", "invalid type: boolean `true`, expected struct Persisted at line 1 column 4"},
        {"{\n\"downloads\":[],\n\"settings\":{},\n\"next_id\":x}", "expected value at line 4 column 11"},
    };
    for (const SyntaxCase& c : cases) {
        auto result = read_state_json(c.line2);
        ASSERT_FALSE(result) << c.line2;
        EXPECT_EQ(result.error(), c.error) << c.line2;
    }
}

TEST_F(StateJsonSyntax, AcceptsWhiteSpaceArraysAndUnknownKeys) {
    // A lone surrogate escape raises no error inside an unknown key, although it does inside
    // user_agent.
    const std::string accepted[] = {
        " \t\r\n{\"downloads\":[],\"settings\":{},\"next_id\":7} \n",
        R"([[],{},7])",
        R"({"next_id":7,"extra":[1,{"a":[null,-0.5e3,"\uD800"]}],"settings":{"color":{"x":[]}},"downloads":[]})",
        R"({"downloads":[],"settings":{"user_agent":"\uD83D\uDE00 \u00e9\/"},"next_id":7})",
    };
    for (const std::string& text : accepted) {
        auto result = read_state_json(text);
        ASSERT_TRUE(result) << text << ": " << result.error();
        EXPECT_EQ(result->next_id, 7u);
    }
    auto escaped = read_state_json(accepted[3]);
    EXPECT_EQ(escaped->settings.user_agent, "\xF0\x9F\x98\x80 \xC3\xA9/");
}

TEST_F(StateJsonSyntax, NestingIsLimitedEvenInSkippedValues) {
    // The root and the settings object are two levels; 126 arrays below them make 128.
    const auto nested = [](int depth) {
        return kLine1 + "{\"x\":" + std::string(static_cast<std::size_t>(depth), '[') +
               std::string(static_cast<std::size_t>(depth), ']') + "}}";
    };
    EXPECT_TRUE(read_state_json(nested(126)));
    auto too_deep = read_state_json(nested(127));
    ASSERT_FALSE(too_deep);
    EXPECT_EQ(too_deep.error(), "recursion limit exceeded at line 2 column 132");
    // Far deeper input fails the same way without exhausting the stack.
    EXPECT_FALSE(read_state_json(nested(100000)));
}

}  // namespace
}  // namespace qvn
