/*
 * Tests reading and writing a Download record as JSON, down to exact output text and error
 * messages with positions. Written text is compact, with keys in a fixed order and RFC 3339
 * date-times. Reading accepts either an object or an array of fields. The fixture sets TZ through
 * test::ScopedEnv and calls tzset, so local-time output is deterministic. Helpers wrap JsonReader
 * and write_download_json so cases compare plain strings.
 */
#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <string>

#include "model/enum_names.hpp"
#include "model/json/download_json.hpp"
#include "support/scoped_env.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;

// Date-times are written in the process's time zone; each test fixes it.
class DownloadJson : public ::testing::Test {
protected:
    // UTC0 is a POSIX TZ string with zero offset, so tests that pick no zone write times with a Z
    // suffix.
    void SetUp() override { use_time_zone("UTC0"); }
    // The ScopedEnv must be destroyed before tzset, so that tzset sees the restored TZ. Otherwise
    // later tests in the process would keep this fixture's zone.
    void TearDown() override {
        env_.reset();  // restores TZ
        ::tzset();
    }

    // Changing TZ alone does not update the C library's zone state; tzset makes local-time
    // conversion use the new zone at once.
    void use_time_zone(const std::string& zone) {
        env_->set("TZ", zone);
        ::tzset();
    }

    // Held by pointer so TearDown can destroy it, and restore TZ, before calling tzset rather than
    // after the fixture is gone.
    std::unique_ptr<test::ScopedEnv> env_ = std::make_unique<test::ScopedEnv>();
};

// Parses one record from text and yields either the Download or an error text.
Result<Download> read_download_text(const std::string& text) {
    JsonReader in(text);
    return read_download_json(in);
}

std::string write_download_text(const Download& download) {
    std::string out;
    write_download_json(download, out);
    return out;
}

// Builds an instant from Unix seconds plus nanoseconds. Negative seconds with positive nanoseconds
// express times before the epoch: at(-1, 999'999'999) is one nanosecond before it.
DateTime at(std::int64_t unix_seconds, std::int64_t nanos = 0) {
    return DateTime(DateTime::Instant(std::chrono::seconds(unix_seconds) + std::chrono::nanoseconds(nanos)));
}

constexpr std::int64_t kNewYear2025 = 1735689600;  // 2025-01-01T00:00:00Z

// The smallest object that reads successfully, holding only keys that have no default. Tests
// splice other date-time texts into its added value.
const std::string kRequiredOnly =
    R"({"id":1,"url":"http://h/a","file_name":"a","dir":"/d","category":"Other","downloaded":0,)"
    R"("resumable":false,"connections":8,"status":"Queued","added":"2025-01-01T00:00:00Z"})";

// A record with every stored field set, built to exercise escaping (quote, backslash, tab, control
// byte, non-ASCII), the unknown-end segment marker, the u8 maximum for connections, sub-second
// times, and every MediaSpec member.
Download full_record() {
    Download d;
    d.id = 42;
    d.url = "https://example.test/a b/\xC3\xA9t\xC3\xA9.zip?q=\"1\"";
    d.referrer = "https://example.test/";
    d.cookies = "a=1; b=2";
    d.user_agent = "Agent/1.0";
    d.file_name = "\xC3\xA9t\xC3\xA9\t\x01.zip";
    d.name_locked = true;
    d.dir = "/home/ann/Down\\loads";
    d.category = Category::Compressed;
    d.total = 1048576;
    d.downloaded = 524288;
    d.segments = {{0, 524288, 524288}, {524288, Segment::kUnknownEnd, 600000}};
    d.resumable = true;
    d.connections = 255;
    d.speed_limit = 1000;
    d.status = Status::Failed;
    d.error = "Server said \"no\"";
    d.added = at(kNewYear2025, 123456700);
    d.finished = at(kNewYear2025 + 3600, 5000);
    d.active_ms = 99;
    d.media = MediaSpec{MediaMode::Mp3, std::nullopt, "Song", 320, true, std::string("out"), 1234};
    d.sched_paused = true;
    d.validator = "\"v1\"";
    return d;
}

TEST_F(DownloadJson, WritesEveryKeyInOrderCompactly) {
    const std::string expected =
        R"({"id":42,"url":"https://example.test/a b/été.zip?q=\"1\"","referrer":"https://example.test/",)"
        R"("cookies":"a=1; b=2","user_agent":"Agent/1.0","file_name":"été\t\u0001.zip","name_locked":true,)"
        R"("dir":"/home/ann/Down\\loads","category":"Compressed","total":1048576,"downloaded":524288,)"
        R"("segments":[{"start":0,"end":524288,"pos":524288},{"start":524288,"end":18446744073709551615,"pos":600000}],)"
        R"("resumable":true,"connections":255,"speed_limit":1000,"status":"Failed","error":"Server said \"no\"",)"
        R"("added":"2025-01-01T00:00:00.123456700Z","finished":"2025-01-01T01:00:00.000005Z","active_ms":99,)"
        R"("media":{"mode":"Mp3","height":null,"title":"Song","kbps":320,"portrait":true,"name":"out","est":1234},)"
        R"("sched_paused":true,"validator":"\"v1\""})";
    EXPECT_EQ(write_download_text(full_record()), expected);

    // A default record still emits every key, with absent optionals as null and no segments as an
    // empty array, so the key list never depends on content.
    Download plain;
    plain.added = at(kNewYear2025, 5'000'000);
    const std::string text = write_download_text(plain);
    EXPECT_NE(text.find(R"("referrer":null,"cookies":null,"user_agent":null,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("segments":[],)"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with(R"("sched_paused":false,"validator":null})")) << text;
    EXPECT_NE(text.find(R"("added":"2025-01-01T00:00:00.005Z","finished":null,"active_ms":0,"media":null,)"),
              std::string::npos)
        << text;
}

// Speed, status text and connection counts are not stored, so the read-back record must equal a
// fresh full_record with those fields empty. Three zones are tried, including a negative half-hour
// offset, to check that local-time output reads back to the same instant.
TEST_F(DownloadJson, RoundTripKeepsEveryStoredFieldAndEmptiesLiveOnes) {
    for (const char* zone : {"UTC0", "CET-1", "<-0330>3:30"}) {
        use_time_zone(zone);
        Download original = full_record();
        original.network_bytes = {{"eth0", 5}};
        original.status_text = "Merging";
        original.speed_bps = 3.5;
        original.tick_downloaded = 7;
        original.live_bytes = 8;
        original.open_connections = 2;

        auto read = read_download_text(write_download_text(original));
        ASSERT_TRUE(read) << zone << ": " << read.error();
        Download expected = full_record();  // the same record with empty live fields
        EXPECT_EQ(*read, expected) << zone;
    }
}

// Reading turns the text and its offset into an instant, and writing renders that instant in the
// current TZ. The same instant prints with +01:00 in CET-1, and as 20:30 the day before with
// -03:30 in the <-0330>3:30 zone.
TEST_F(DownloadJson, DateTimesAreReadAsInstantsAndWrittenInTheLocalZone) {
    struct Case {
        const char* zone;
        const char* written;
    };
    const Case cases[] = {
        {"UTC0", "2025-01-01T00:00:00Z"},
        {"CET-1", "2025-01-01T01:00:00+01:00"},
        {"<-0330>3:30", "2024-12-31T20:30:00-03:30"},
    };
    for (const Case& c : cases) {
        use_time_zone(c.zone);
        auto read = read_download_text(kRequiredOnly);
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(read->added, at(kNewYear2025)) << c.zone;
        const std::string text = write_download_text(*read);
        EXPECT_NE(text.find(std::string("\"added\":\"") + c.written + "\""), std::string::npos) << text;
    }

    use_time_zone("UTC0");
    // Lower-case t and z are accepted. Short fractions are scaled, so .5 is 500'000'000 ns. Longer
    // ones are cut to nanoseconds, not rounded: .1234567891 gives 123456789 ns. Instants before
    // the epoch parse as well.
    const std::pair<const char*, DateTime> offsets[] = {
        {"2025-01-01T01:00:00+01:00", at(kNewYear2025)},
        {"2024-12-31T20:30:00-03:30", at(kNewYear2025)},
        {"2025-01-01t00:00:00.5z", at(kNewYear2025, 500'000'000)},
        {"2025-01-01T00:00:00.1234567891Z", at(kNewYear2025, 123'456'789)},
        {"1969-12-31T23:59:59.999999999Z", at(-1, 999'999'999)},
    };
    for (const auto& [text, instant] : offsets) {
        std::string record = kRequiredOnly;
        // 20 is the length of the base time text being replaced.
        record.replace(record.find("2025-01-01T00:00:00Z"), 20, text);
        auto read = read_download_text(record);
        ASSERT_TRUE(read) << text << ": " << read.error();
        EXPECT_EQ(read->added, instant) << text;
    }
}

// A parsed DateTime keeps the offset written in its text, not the local zone's, so equal instants
// can carry different utc_offset values.
TEST_F(DownloadJson, DateTimesKeepTheOffsetTheirTextCarries) {
    use_time_zone("CET-1");
    const std::pair<const char*, std::chrono::seconds> offsets[] = {
        {"2025-01-01T09:00:00+09:00", std::chrono::hours(9)},
        {"2024-12-31T20:30:00-03:30", -std::chrono::minutes(210)},
        {"2025-01-01T00:00:00Z", std::chrono::seconds(0)},
    };
    for (const auto& [text, offset] : offsets) {
        std::string record = kRequiredOnly;
        record.replace(record.find("2025-01-01T00:00:00Z"), 20, text);
        auto read = read_download_text(record);
        ASSERT_TRUE(read) << text << ": " << read.error();
        EXPECT_EQ(read->added.utc_offset, offset) << text;
    }
    // A time recorded here carries the local offset of its instant.
    EXPECT_EQ(at(kNewYear2025).utc_offset, std::chrono::hours(1));
}

// Every key missing from kRequiredOnly must read as the Download default, so the whole record
// compares equal to a default one with only the required fields set.
TEST_F(DownloadJson, RequiredOnlyObjectTakesTheDefaults) {
    auto read = read_download_text(kRequiredOnly);
    ASSERT_TRUE(read) << read.error();
    Download expected;
    expected.id = 1;
    expected.url = "http://h/a";
    expected.file_name = "a";
    expected.dir = "/d";
    expected.category = Category::Other;
    expected.connections = 8;
    expected.added = at(kNewYear2025);
    EXPECT_EQ(*read, expected);
}

struct ErrorCase {
    std::string text;
    std::string error;
};

// Each bad input must fail with an exact message whose column is that of the last character read,
// e.g. the '3' in {"status":3}. Duplicate keys are refused even when the first was null, and
// variant names are case sensitive. A float never passes as an integer, even an integral one like
// 1e2 or -0. Integers outside the target range are reported as invalid values. Impossible dates
// and offsets are out of range.
TEST_F(DownloadJson, RecordRuleErrors) {
    const ErrorCase cases[] = {
        {R"({"id":1})", "missing field `url` at line 1 column 8"},
        {R"({"id":1,"file_name":"a"})", "missing field `url` at line 1 column 24"},
        {R"({"id":1,"error":null,"error":"x"})", "duplicate field `error` at line 1 column 28"},
        {R"({"id":1,"error":null,"error" :"x"})", "duplicate field `error` at line 1 column 29"},
        {R"({"status":"queued"})",
         "unknown variant `queued`, expected one of `Queued`, `Connecting`, `Downloading`, `Paused`, `Completed`, "
         "`Failed` at line 1 column 18"},
        {R"({"category":"video"})",
         "unknown variant `video`, expected one of `Video`, `Music`, `Documents`, `Compressed`, `Programs`, "
         "`Images`, `Other` at line 1 column 19"},
        {R"({"status":3})", "expected value at line 1 column 11"},
        {R"({"status":{"Paused":1}})", "invalid type: integer `1`, expected unit at line 1 column 21"},
        {R"({"status":{"Paused":null,"x":1}})", "expected value at line 1 column 24"},
        {R"({"status":{"Sleeping":null}})",
         "unknown variant `Sleeping`, expected one of `Queued`, `Connecting`, `Downloading`, `Paused`, "
         "`Completed`, `Failed` at line 1 column 21"},
        {R"({"connections":256})", "invalid value: integer `256`, expected u8 at line 1 column 18"},
        {R"({"connections":1.5})", "invalid type: floating point `1.5`, expected u8 at line 1 column 18"},
        {R"({"connections":1e2})", "invalid type: floating point `100.0`, expected u8 at line 1 column 18"},
        {R"({"id":-5})", "invalid value: integer `-5`, expected u64 at line 1 column 8"},
        {R"({"id":-0})", "invalid type: floating point `-0.0`, expected u64 at line 1 column 8"},
        {R"({"id":18446744073709551616})",
         "invalid type: floating point `18446744073709552000.0`, expected u64 at line 1 column 26"},
        {R"({"id":"1"})", "invalid type: string \"1\", expected u64 at line 1 column 9"},
        {R"({"url":5})", "invalid type: integer `5`, expected a string at line 1 column 8"},
        {R"({"dir":true})", "invalid type: boolean `true`, expected path string at line 1 column 11"},
        {R"({"segments":{}})", "invalid type: map, expected a sequence at line 1 column 12"},
        {R"({"segments":[[0,10]]})", "invalid length 2, expected struct Segment with 3 elements at line 1 column 19"},
        {R"({"segments":[{"start":0,"pos":1}]})", "missing field `end` at line 1 column 32"},
        {R"({"resumable":"yes\n"})", "invalid type: string \"yes\\n\", expected a boolean at line 1 column 20"},
        {R"({"total":[]})", "invalid type: sequence, expected u64 at line 1 column 9"},
        {R"({"added":5})", "invalid type: integer `5`, expected an RFC 3339 formatted date and time string at line 1 column 10"},
        {R"({"finished":null,"added":null})",
         "invalid type: null, expected an RFC 3339 formatted date and time string at line 1 column 29"},
        {R"({"added":"2025-13-01T00:00:00Z"})", "input is out of range at line 1 column 31"},
        {R"({"added":"2025-02-29T00:00:00Z"})", "input is out of range at line 1 column 31"},
        {R"({"added":"2025-01-01T00:00:00+24:00"})", "input is out of range at line 1 column 36"},
        {R"({"added":"9999-01-01T00:00:00Z"})", "input is out of range at line 1 column 31"},
        {R"({"added":"2025-01-01"})", "premature end of input at line 1 column 21"},
        {R"({"added":"2025-01-01T00:00:00"})", "premature end of input at line 1 column 30"},
        {R"({"added":"2025-01-01T00:00:00Zx"})", "trailing input at line 1 column 32"},
        {R"({"added":"2025-01-01X00:00:00Z"})", "input contains invalid characters at line 1 column 31"},
        {R"({"added":"2025-01-01T00:00:00.Z"})", "input contains invalid characters at line 1 column 32"},
        {R"({"media":{"mode":"Video"}})", "missing field `title` at line 1 column 25"},
        {R"({"media":["Video",null]})", "invalid length 2, expected struct MediaSpec with 7 elements at line 1 column 23"},
        {R"({"media":{"mode":"mp3","title":""}})",
         "unknown variant `mp3`, expected one of `Video`, `Audio`, `Mp3` at line 1 column 22"},
        {"[]", "invalid length 0, expected struct Download with 22 elements at line 1 column 2"},
        {"5", "invalid type: integer `5`, expected struct Download at line 1 column 1"},
        {"null", "invalid type: null, expected struct Download at line 1 column 4"},
    };
    // ASSERT stops the loop at the first input that wrongly succeeds, since error() has nothing to
    // show then.
    for (const ErrorCase& c : cases) {
        auto read = read_download_text(c.text);
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error(), c.error) << c.text;
    }
}

// In array form the first 19 elements, id through finished, are required. active_ms, media and
// sched_paused may follow and default when absent, for at most 22 elements.
TEST_F(DownloadJson, ArrayFormNeedsTheFieldsUpToFinished) {
    const std::string first19 =
        R"([7,"http://h/a",null,null,null,"a",false,"/d","Video",null,0,[],true,4,0,"Paused",null,)"
        R"("2025-01-01T00:00:00Z",null)";
    auto read = read_download_text(first19 + "]");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->id, 7u);
    EXPECT_EQ(read->status, Status::Paused);
    EXPECT_EQ(read->active_ms, 0u);
    EXPECT_FALSE(read->media);

    // Cutting at the last comma leaves 18 elements. The error column is that of the closing
    // bracket.
    const std::string first18 = first19.substr(0, first19.rfind(','));
    auto short_array = read_download_text(first18 + "]");
    ASSERT_FALSE(short_array);
    EXPECT_EQ(short_array.error(), "invalid length 18, expected struct Download with 22 elements at line 1 column " +
                                       std::to_string(first18.size() + 1));

    // The nested media value is an object here, and its omitted optional members read as null.
    const std::string all22 = first19 + R"(,5,{"mode":"Video","height":720,"title":"t"},true)";
    auto full = read_download_text(all22 + "]");
    ASSERT_TRUE(full) << full.error();
    EXPECT_EQ(full->media->height, 720u);
    EXPECT_TRUE(full->sched_paused);

    // A 23rd element is reported as trailing characters, at the column of that extra element.
    auto long_array = read_download_text(all22 + ",1]");
    ASSERT_FALSE(long_array);
    EXPECT_EQ(long_array.error(), "trailing characters at line 1 column " + std::to_string(all22.size() + 2));
}

// Unknown keys are skipped whatever shape their value has, and a unit variant may also be written
// as a one-key object holding null.
TEST_F(DownloadJson, UnknownKeysAndVariantObjectsAreAccepted) {
    std::string text = kRequiredOnly;
    text.insert(1, R"("color":[1,{"a":2}],)");
    text.replace(text.find(R"("Queued")"), 8, R"({"Paused":null})");
    auto read = read_download_text(text);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->status, Status::Paused);
}

// Invalid bytes become replacement characters in the readable text, one for each bad byte here.
// For dir, an added dir_bytes key percent-encodes the raw bytes, with % itself written as %25. The
// last check shows that key appears only when needed.
TEST_F(DownloadJson, TextsThatAreNotUtf8AreWrittenWithReplacementCharacters) {
    Download d;
    d.dir = std::string("/srv/caf\xE9/\xFF\xFEx%");  // Latin-1 bytes in a Linux path
    d.file_name = "ok\xC3";
    const std::string text = write_download_text(d);
    EXPECT_NE(text.find("\"dir\":\"/srv/caf\xEF\xBF\xBD/\xEF\xBF\xBD\xEF\xBF\xBDx%\""), std::string::npos) << text;
    EXPECT_NE(text.find(R"("dir_bytes":"/srv/caf%E9/%FF%FEx%25")"), std::string::npos) << text;
    EXPECT_NE(text.find("\"file_name\":\"ok\xEF\xBF\xBD\""), std::string::npos) << text;
    EXPECT_EQ(write_download_text(Download{}).find("dir_bytes"), std::string::npos);  // only where needed
}

// Reading restores dir from dir_bytes when the annex decodes and still agrees with the readable
// dir text. Otherwise the readable text is used as written, replacement characters included.
TEST_F(DownloadJson, FolderThatIsNotUtf8ReadsBackToItsBytes) {
    Download d;
    d.dir = std::string("/srv/caf\xE9/\xFF\xFEx%");
    const std::string text = write_download_text(d);
    // Finds the annex from its leading comma to the next comma, so a case can cut it out cleanly.
    const auto annex = text.find(R"(,"dir_bytes":)");
    ASSERT_NE(annex, std::string::npos) << text;
    const auto annex_end = text.find(',', annex + 1);

    auto read = read_download_text(text);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->dir.native(), d.dir.native());

    struct Case {
        const char* name;
        std::string text;
        std::string dir;
    };
    const std::string readable = "/srv/caf\xEF\xBF\xBD/\xEF\xBF\xBD\xEF\xBF\xBDx%";
    std::string edited = text;
    // Changing the readable path makes it disagree with the annex.
    edited.replace(edited.find("/srv/"), 5, "/usr/");
    std::string undecodable = text;
    // A truncated percent escape makes the annex undecodable.
    undecodable.replace(undecodable.find("%25"), 3, "%2");
    const Case cases[] = {
        // A file written before the annex existed, or by a program that does not know it.
        {"without the annex", text.substr(0, annex) + text.substr(annex_end), readable},
        // The readable text was edited by hand: it wins over bytes that no longer match it.
        {"edited text", edited, "/usr/caf\xEF\xBF\xBD/\xEF\xBF\xBD\xEF\xBF\xBDx%"},
        {"undecodable annex", undecodable, readable},
    };
    for (const Case& c : cases) {
        auto other = read_download_text(c.text);
        ASSERT_TRUE(other) << c.name << ": " << other.error();
        EXPECT_EQ(other->dir.native(), c.dir) << c.name;
    }
}

// Enum names are the exact variant names. Parsing is case sensitive, and its error lists the
// accepted names.
TEST(EnumNames, NamesAndParsing) {
    EXPECT_EQ(category_name(Category::Documents), "Documents");
    EXPECT_EQ(status_name(Status::Downloading), "Downloading");
    EXPECT_EQ(media_mode_name(MediaMode::Mp3), "Mp3");
    EXPECT_EQ(*parse_category_name("Images"), Category::Images);
    EXPECT_EQ(*parse_status_name("Completed"), Status::Completed);
    auto unknown = parse_status_name("queued");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(),
              "unknown variant `queued`, expected one of `Queued`, `Connecting`, `Downloading`, `Paused`, "
              "`Completed`, `Failed`");
}

}  // namespace
}  // namespace qvn
