/*
 * Table tests for the response-header parsers. One picks a file name from Content-Disposition, one
 * reads Content-Range into start, total and last byte, and one rejects ranges whose numbers cannot
 * all hold. Each table is a parameterised suite, and a PrintTo overload per case type makes gtest
 * show a failing case by its header text.
 */
#include <ostream>
#include <gtest/gtest.h>

#include "engine/download/content_headers.hpp"

namespace qvn {
namespace {

struct DispositionCase {
    std::optional<std::string> value;
    std::optional<std::string> expected;
};
void PrintTo(const DispositionCase& c, std::ostream* out) { *out << testing::PrintToString(c.value); }

class ParseContentDisposition : public testing::TestWithParam<DispositionCase> {};

TEST_P(ParseContentDisposition, FindsTheName) {
    EXPECT_EQ(parse_content_disposition(GetParam().value), GetParam().expected);
}

// filename* wins over filename in either order, unless its value is empty. Names in another
// charset come back as UTF-8. Parameter names ignore case, and a repeated filename keeps the last
// one. Quoted values keep semicolons and slashes and unescape backslashes. Percent escapes are
// decoded even in plain filename, where a byte that is not valid text is kept as written; under
// filename* it is replaced.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseContentDisposition,
    testing::Values(
        DispositionCase{std::nullopt, std::nullopt},
        DispositionCase{"attachment; filename=\"a.txt\"; filename*=UTF-8''b%C3%A4.txt", "b\xc3\xa4.txt"},
        DispositionCase{"attachment; filename*=UTF-8''b%C3%A4.txt; filename=\"a.txt\"", "b\xc3\xa4.txt"},
        DispositionCase{"attachment; filename*=iso-8859-1'en'caf%E9.txt", "caf\xc3\xa9.txt"},
        DispositionCase{"attachment; filename*=latin1''%E9", "\xc3\xa9"},
        DispositionCase{"attachment; filename=\"x;y.txt\"", "x;y.txt"},
        DispositionCase{"attachment; FileName=c.txt", "c.txt"},
        DispositionCase{"attachment; filename=\"a.txt\"; filename*=UTF-8''", "a.txt"},
        DispositionCase{"attachment", std::nullopt}, DispositionCase{"inline; name=x", std::nullopt},
        DispositionCase{"attachment; filename=one.txt; filename=two.txt", "two.txt"},
        DispositionCase{"attachment; filename=\"a\\\"b.txt\"", "a\"b.txt"},
        DispositionCase{"attachment; filename=my%20file.txt", "my file.txt"},
        DispositionCase{"attachment; filename=bad%FF.txt", "bad%FF.txt"},
        DispositionCase{"attachment; filename*=UTF-8''%FF.txt", "\xef\xbf\xbd.txt"},
        DispositionCase{"attachment; filename*=plain%20name.txt", "plain name.txt"},
        DispositionCase{"attachment; filename=\"a/b.txt\"", "a/b.txt"}));

struct RangeCase {
    std::optional<std::string> value;
    std::optional<ContentRange> expected;
};
void PrintTo(const RangeCase& c, std::ostream* out) { *out << testing::PrintToString(c.value); }

class ParseContentRange : public testing::TestWithParam<RangeCase> {};

TEST_P(ParseContentRange, ReadsStartAndTotal) {
    EXPECT_EQ(parse_content_range(GetParam().value), GetParam().expected);
}

// ContentRange lists start, total, then last byte, so bytes 0-999/5000 gives {0, 5000, 999}.
// Spaces and a plus sign are accepted, but the unit must be lowercase. A missing start, dash or
// slash rejects the value, as does a start past 64 bits, while an empty or overflowing total only
// becomes unknown.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseContentRange,
    testing::Values(RangeCase{"bytes 0-999/5000", ContentRange{0, 5000, 999}},
                    RangeCase{"bytes 100-199/*", ContentRange{100, std::nullopt, 199}},
                    RangeCase{"bytes x-1/10", std::nullopt}, RangeCase{"Bytes 0-1/2", std::nullopt},
                    RangeCase{"bytes 5-/10", ContentRange{5, 10, std::nullopt}},
                    RangeCase{"  bytes  +7-9/ 10 ", ContentRange{7, 10, 9}},
                    RangeCase{"bytes 0-0/", ContentRange{0, std::nullopt, 0}},
                    RangeCase{"bytes 0-1", std::nullopt}, RangeCase{"bytes 01/2", std::nullopt},
                    RangeCase{"bytes -5/10", std::nullopt}, RangeCase{"bytes", std::nullopt},
                    RangeCase{"bytes 18446744073709551616-1/2", std::nullopt},
                    RangeCase{"bytes 0-1/18446744073709551616", ContentRange{0, std::nullopt, 1}},
                    RangeCase{std::nullopt, std::nullopt}));

struct ContradictionCase {
    const char* value;
    bool contradicts;
};
void PrintTo(const ContradictionCase& c, std::ostream* out) { *out << c.value; }

class ContentRangeContradiction : public testing::TestWithParam<ContradictionCase> {};

// With total 12 the last valid byte is 11, so 0-12/12 contradicts while 0-11/12 does not, and 5-4
// fails by ending before its start. An unknown total or last byte leaves nothing to compare, and
// total 0 admits no byte.
TEST_P(ContentRangeContradiction, LastByteMustLieBetweenStartAndTotal) {
    const auto range = parse_content_range(std::string(GetParam().value));
    ASSERT_TRUE(range);
    EXPECT_EQ(contradicts_itself(*range), GetParam().contradicts) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContentRangeContradiction,
    testing::Values(ContradictionCase{"bytes 0-11/12", false}, ContradictionCase{"bytes 0-12/12", true},
                    ContradictionCase{"bytes 11-11/12", false}, ContradictionCase{"bytes 5-4/12", true},
                    ContradictionCase{"bytes 5-99/*", false}, ContradictionCase{"bytes 5-/12", false},
                    ContradictionCase{"bytes 0-0/0", true}));

}  // namespace
}  // namespace qvn
