/*
 * Checks that Result<T> holds either a value or an error text made by fail(). It covers an int, a
 * std::string value beside a string error, a move-only unique_ptr, and Result<void>.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/result.hpp"

namespace qvn {
namespace {

// Returns the digit through the implicit conversion from int, or an error through fail(); '7'
// gives 55 - 48 = 7.
Result<int> parse_digit(char c) {
    if (c < '0' || c > '9') return fail("not a digit");
    return c - '0';
}

TEST(Result, CarriesValueOrError) {
    auto good = parse_digit('7');
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, 7);

    auto bad = parse_digit('x');
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "not a digit");
    EXPECT_EQ(bad.value_or(-1), -1);
}

// Here the value and the fail() text are both strings, yet one must read as a value and the other
// as an error.
TEST(Result, SameTypeForValueAndErrorStaysDistinct) {
    Result<std::string> value = std::string("ok");
    Result<std::string> error = fail("broken");
    EXPECT_TRUE(value.has_value());
    EXPECT_EQ(*value, "ok");
    EXPECT_FALSE(error.has_value());
    EXPECT_EQ(error.error(), "broken");
}

TEST(Result, MoveOnlyValuesAndVoid) {
    Result<std::unique_ptr<int>> owned = std::make_unique<int>(3);
    // Calling value() on the moved Result lets the unique_ptr be moved out of it.
    std::unique_ptr<int> taken = std::move(owned).value();
    EXPECT_EQ(*taken, 3);

    // A default-constructed Result<void> counts as success.
    Result<void> done;
    EXPECT_TRUE(done);
    Result<void> failed = fail("disk full");
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.error(), "disk full");
}

}  // namespace
}  // namespace qvn
