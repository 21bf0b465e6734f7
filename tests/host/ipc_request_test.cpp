/*
 * Tests handle_ipc_line, which takes one raw request line with the expected token, an instance and
 * a delayed exit. It returns an optional reply and whether the connection may stay open. The table
 * covers each request type, field checks with their exact error texts, authorisation, and lines
 * that look like HTTP or that the parser refuses. A FakeInstance records each action as a string,
 * so a case can state which actions its line caused. tokens_match is checked separately for exact
 * equality.
 */
#include "host/ipc/ipc_request.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/clock.hpp"
#include "fake_instance.hpp"

namespace qvn {
namespace {

// The WrongToken case changes only the last character of this token, and the TokenPrefix case
// keeps only its first half.
constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

// One request line: what the client sends, the reply line (empty: none), whether the connection
// stays open, and what the instance was asked to do.
struct LineCase {
    const char* name;
    std::string line;
    std::string reply;
    bool keep_open;
    std::vector<std::string> calls;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

// The token comes first and the other members follow after a comma, which is left out when members
// is empty; with_token("") is the MissingType line.
std::string with_token(const std::string& members) {
    return "{\"token\":\"" + std::string(kToken) + "\"" + (members.empty() ? "" : "," + members) + "}\n";
}

// For example, nested(2) gives "[[]]"; the TooDeep case nests 100000 arrays and expects the bad
// json reply.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

class IpcLine : public testing::TestWithParam<LineCase> {};

TEST_P(IpcLine, RepliesAndActsAsTheProtocolSays) {
    const LineCase& c = GetParam();
    test::FakeInstance instance;
    std::vector<std::string> ended;
    {
        // The block destroys the delayed exit before the calls and ended are checked, so even the
        // Quit case must leave ended empty.
        DelayedExit delayed_exit(SystemClock::instance(), std::chrono::hours(1), [] {}, [&] { ended.push_back("end"); });
        LineOutcome outcome = handle_ipc_line(c.line, kToken, instance, delayed_exit);
        // A missing reply is compared as an empty string, which is how a case states that no reply
        // line is written.
        EXPECT_EQ(outcome.reply ? to_reply_line(*outcome.reply) : std::string(), c.reply);
        EXPECT_EQ(outcome.keep_open, c.keep_open);
    }
    EXPECT_EQ(instance.calls(), c.calls);
    EXPECT_TRUE(ended.empty());  // the delayed exit was cancelled with its owner
}

INSTANTIATE_TEST_SUITE_P(
    Table, IpcLine,
    testing::Values(
        LineCase{"Ping", with_token(R"("type":"ping")"), "{\"ok\":true,\"version\":\"0.3.0\"}\n", true, {}},
        LineCase{"PingWithoutLineFeed", R"({"type":"ping","token":")" + std::string(kToken) + "\"}",
                 "{\"ok\":true,\"version\":\"0.3.0\"}\n", true, {}},
        LineCase{"UnknownKeysIgnored", with_token(R"("type":"show","extra":[1,{"a":2}])"), "{\"ok\":true}\n", true,
                 {"show"}},
        LineCase{"Quit", with_token(R"("type":"quit")"), "{\"ok\":true}\n", true, {"quit"}},
        LineCase{"Settings", with_token(R"("type":"settings")"), "{\"ok\":true,\"videoPopup\":true}\n", true, {}},
        LineCase{"SetpopupOff", with_token(R"("type":"setpopup","on":false)"), "{\"ok\":true}\n", true,
                 {"setpopup off, saved"}},
        LineCase{"SetpopupString", with_token(R"("type":"setpopup","on":"yes")"),
                 "{\"error\":\"invalid type: string \\\"yes\\\", expected a boolean\",\"ok\":false}\n", true, {}},
        LineCase{"SetpopupMissingOn", with_token(R"("type":"setpopup")"),
                 "{\"error\":\"missing field `on`\",\"ok\":false}\n", true, {}},
        LineCase{"SetpopupTwice", with_token(R"("type":"setpopup","on":true,"on":false)"),
                 "{\"error\":\"duplicate field `on`\",\"ok\":false}\n", true, {}},
        LineCase{"AddHttps", with_token(R"("type":"add","url":"https://a/f.zip")"), "{\"ok\":true}\n", true,
                 {"add https://a/f.zip from browser"}},
        LineCase{"AddBareHttpsPrefix", with_token(R"("type":"add","url":"https://","from":"cli")"),
                 "{\"ok\":true}\n", true, {"add https:// from manual"}},
        LineCase{"AddFromCliInCapitals", with_token(R"("type":"add","url":"http://a/","from":"CLI")"),
                 "{\"ok\":true}\n", true, {"add http://a/ from browser"}},
        LineCase{"AddFromCliWithBlank", with_token(R"("type":"add","url":"http://a/","from":"cli ")"),
                 "{\"ok\":true}\n", true, {"add http://a/ from browser"}},
        LineCase{"AddFtp", with_token(R"("type":"add","url":"ftp://a/f")"),
                 "{\"error\":\"unsupported URL\",\"ok\":false}\n", true, {}},
        LineCase{"AddWithoutUrl", with_token(R"("type":"add","URL":"http://a/")"),
                 "{\"error\":\"missing field `url`\",\"ok\":false}\n", true, {}},
        LineCase{"FileNameMentioningHttp",
                 with_token(R"("type":"add","url":"https://a/b.pdf","filename":"Intro to HTTP/2.pdf")"),
                 "{\"ok\":true}\n", true, {"add https://a/b.pdf from browser"}},
        LineCase{"PingInCapitals", with_token(R"("type":"Ping")"),
                 "{\"error\":\"unknown variant `Ping`, expected one of `ping`, `show`, `quit`, `settings`, "
                 "`setpopup`, `add`\",\"ok\":false}\n",
                 true, {}},
        LineCase{"MissingType", with_token(""), "{\"error\":\"missing field `type`\",\"ok\":false}\n", true, {}},
        LineCase{"TypeNotAString", with_token(R"("type":5)"),
                 "{\"error\":\"invalid type: integer `5`, expected variant identifier\",\"ok\":false}\n", true, {}},
        LineCase{"NotJson", "hello\n", "{\"error\":\"bad json\",\"ok\":false}\n", true, {}},
        LineCase{"EmptyLine", "\n", "{\"error\":\"bad json\",\"ok\":false}\n", true, {}},
        LineCase{"TooDeep", nested(100'000) + "\n", "{\"error\":\"bad json\",\"ok\":false}\n", true, {}},
        LineCase{"EmptyObject", "{}\n", "{\"error\":\"unauthorized\",\"ok\":false}\n", false, {}},
        LineCase{"Array", "[1]\n", "{\"error\":\"unauthorized\",\"ok\":false}\n", false, {}},
        LineCase{"Number", "5\n", "{\"error\":\"unauthorized\",\"ok\":false}\n", false, {}},
        LineCase{"WrongToken", R"({"type":"ping","token":"0123456789abcdef0123456789abcdee"})" "\n",
                 "{\"error\":\"unauthorized\",\"ok\":false}\n", false, {}},
        LineCase{"TokenPrefix", R"({"type":"ping","token":"0123456789abcdef"})" "\n",
                 "{\"error\":\"unauthorized\",\"ok\":false}\n", false, {}},
        LineCase{"TokenNotAString", R"({"type":"ping","token":1})" "\n",
                 "{\"error\":\"unauthorized\",\"ok\":false}\n", false, {}},
        LineCase{"HttpRequestLine", "GET / HTTP/1.1\r\n", "", false, {}},
        LineCase{"HttpConnect", "CONNECT a:443 HTTP/1.1\r\n", "", false, {}},
        LineCase{"InvalidUtf8", "{\"type\":\"ping\",\"x\":\"\xC3\x28\"}\n", "", false, {}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// Lengths that differ fail in both directions, and the empty string does not match "abc".
TEST(TokensMatch, EqualOnlyForTheSameBytes) {
    EXPECT_TRUE(tokens_match("abc", "abc"));
    EXPECT_FALSE(tokens_match("abd", "abc"));
    EXPECT_FALSE(tokens_match("ab", "abc"));
    EXPECT_FALSE(tokens_match("abcd", "abc"));
    EXPECT_FALSE(tokens_match("", "abc"));
}

}  // namespace
}  // namespace qvn
