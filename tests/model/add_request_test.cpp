/*
 * Checks read_add_request on parsed add messages. It covers the defaults when only the url is
 * given, every field read in any key order, and null optional texts read as absent. It also checks
 * the exact error texts for missing, duplicate and wrongly typed fields and for messages that are
 * not objects. Finally it reads from a plain nlohmann::json value, whose members carry no order,
 * and checks the field-name lookup.
 */
#include "model/add_request.hpp"

#include <gtest/gtest.h>

#include <string>

namespace qvn {
namespace {

// Parses with parse_json_message, so key order and repeated keys reach the reader, and turns a
// parse failure into an error of its own.
Result<AddRequest> read(const std::string& text) {
    auto message = parse_json_message(text);
    if (!message) return fail("not json: " + message.error());
    return read_add_request(*message);
}

TEST(ReadAddRequest, TypeTokenAndUrlOnlyGiveTheDefaults) {
    // type and token are not request fields, so every member keeps its default and only url is
    // set.
    const auto request = read(R"({"type":"add","token":"abc","url":"https://example.org/a.zip"})");
    ASSERT_TRUE(request) << request.error();
    AddRequest expected;
    expected.url = "https://example.org/a.zip";
    EXPECT_EQ(*request, expected);
}

TEST(ReadAddRequest, ReadsEveryFieldInAnyOrder) {
    // extra holds a nested value that is skipped as an unknown key.
    const auto request = read(R"({"silent":true,"from":"cli","media":true,"userAgent":"UA/1",
        "cookies":"a=b","referrer":"https://ref.example/","filename":"f.bin","extra":{"x":[1,2]},
        "url":"http://example.org/"})");
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(request->url, "http://example.org/");
    EXPECT_EQ(request->filename, "f.bin");
    EXPECT_EQ(request->referrer, "https://ref.example/");
    EXPECT_EQ(request->cookies, "a=b");
    EXPECT_EQ(request->user_agent, "UA/1");
    EXPECT_TRUE(request->media);
    EXPECT_EQ(request->from, "cli");
    EXPECT_TRUE(request->silent);
}

TEST(ReadAddRequest, NullOptionalTextsReadAsAbsent) {
    const auto request = read(
        R"({"url":"u","filename":null,"referrer":null,"cookies":null,"userAgent":null,"from":null})");
    ASSERT_TRUE(request) << request.error();
    EXPECT_FALSE(request->filename || request->referrer || request->cookies || request->user_agent ||
                 request->from);
}

TEST(ReadAddRequest, ErrorTexts) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Keys match case-sensitively, so URL and UserAgent are unknown and url counts as missing. A
    // null is accepted only for optional texts; for a boolean or the url it is a type error. The
    // error quotes the offending value: 2e0 shows as 2.0, and a string keeps its escapes.
    const Case cases[] = {
        {R"({"type":"add"})", "missing field `url`"},
        {R"({"URL":"https://a.example/","UserAgent":"x"})", "missing field `url`"},
        {R"({"url":"a","url":"b"})", "duplicate field `url`"},
        {R"({"url":"a","media":false,"media":false})", "duplicate field `media`"},
        {R"({"media":"yes","url":"a"})", R"(invalid type: string "yes", expected a boolean)"},
        {R"({"url":"a","silent":null})", "invalid type: null, expected a boolean"},
        {R"({"url":null})", "invalid type: null, expected a string"},
        {R"({"url":5})", "invalid type: integer `5`, expected a string"},
        {R"({"url":"a","filename":-3})", "invalid type: integer `-3`, expected a string"},
        {R"({"url":"a","cookies":1.5})", "invalid type: floating point `1.5`, expected a string"},
        {R"({"url":"a","cookies":2e0})", "invalid type: floating point `2.0`, expected a string"},
        {R"({"url":"a","referrer":true})", "invalid type: boolean `true`, expected a string"},
        {R"({"url":"a","from":[]})", "invalid type: sequence, expected a string"},
        {R"({"url":"a","userAgent":{}})", "invalid type: map, expected a string"},
        {R"({"url":"a","media":"say \"hi\"\n"})",
         R"(invalid type: string "say \"hi\"\n", expected a boolean)"},
        // The first fault in key order wins; a repeated unknown key is no fault.
        {R"({"x":1,"x":2,"media":1,"url":2})", "invalid type: integer `1`, expected a boolean"},
        {R"(["https://a.example/"])", "invalid type: sequence, expected struct AddRequest"},
        {R"("https://a.example/")",
         R"(invalid type: string "https://a.example/", expected struct AddRequest)"},
    };
    for (const auto& c : cases) {
        const auto request = read(c.json);
        ASSERT_FALSE(request) << c.json;
        EXPECT_EQ(request.error(), c.error) << c.json;
    }
}

TEST(ReadAddRequest, FromAValueWithoutMemberOrder) {
    // An nlohmann::json object built in code holds no member order or repeated key, yet reading it
    // gives the same results and errors.
    const auto ok = read_add_request(nlohmann::json{{"url", "https://a.example/"}, {"silent", true}});
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_TRUE(ok->silent);
    const auto missing = read_add_request(nlohmann::json{{"type", "add"}});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "missing field `url`");
    const auto not_object = read_add_request(nlohmann::json(nullptr));
    ASSERT_FALSE(not_object);
    EXPECT_EQ(not_object.error(), "invalid type: null, expected struct AddRequest");
}

// user_agent and Url are not accepted spellings, and type is not a field.
TEST(IdentifyAddRequestField, ExactCaseSensitiveKeys) {
    EXPECT_EQ(identify_add_request_field("url"), AddRequestField::Url);
    EXPECT_EQ(identify_add_request_field("userAgent"), AddRequestField::UserAgent);
    EXPECT_EQ(identify_add_request_field("silent"), AddRequestField::Silent);
    EXPECT_EQ(identify_add_request_field("user_agent"), std::nullopt);
    EXPECT_EQ(identify_add_request_field("Url"), std::nullopt);
    EXPECT_EQ(identify_add_request_field("type"), std::nullopt);
}

}  // namespace
}  // namespace qvn
