/*
 * Checks a type that holds either a value or a text reason, mostly through two small functions,
 * one calling the other, so that a reason made in the inner one must come out of the outer one
 * unchanged.
 */
#include "engine/result.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace pounce {
namespace {

Result<int> half(int n) {
    // The remainder is 1 or -1 for odd numbers, so negative ones fail too.
    if (n % 2) return failure(std::to_string(n) + " is odd");
    return n / 2;
}

Result<void> even(int n) {
    // Only the reason is passed on; the halved number is dropped, since Result<void> has no value
    // to carry.
    if (auto h = half(n); !h) return failure(h.error());
    return {};
}

TEST(ResultTest, HoldsTheValueOrTheReasonAndPassesTheReasonUp) {
    const Result<int> ok = half(8);
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(*ok, 4);
    EXPECT_EQ(ok.value_or(-1), 4);

    const Result<int> odd = half(7);
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.error(), "7 is odd");
    EXPECT_EQ(odd.value_or(-1), -1);

    EXPECT_TRUE(even(2));
    ASSERT_FALSE(even(3));
    EXPECT_EQ(even(3).error(), "3 is odd");
}

// A text value and a text reason share a type: which one the Result holds must not depend on it.
TEST(ResultTest, ATextValueIsNotTakenForAFailure) {
    const Result<std::string> value = std::string("ok");
    const Result<std::string> failed = failure("no");
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, "ok");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "no");
    EXPECT_EQ(Result<std::string>("").value(), "");  // an empty text is still a value
}

TEST(ResultTest, ReadingTheWrongSideIsAFaultThatNamesTheReason) {
    const Result<int> odd = half(5);
    try {
        (void)odd.value();
        FAIL() << "the value of a failed result was read";
    } catch (const BadResultAccess& e) {
        EXPECT_NE(std::string(e.what()).find("5 is odd"), std::string::npos) << e.what();
    }
    // half(4) succeeds with 2, so here asking for the reason is the fault.
    EXPECT_THROW((void)half(4).error(), std::logic_error);
    EXPECT_THROW(even(1).value(), BadResultAccess);
}

TEST(ResultTest, AMoveOnlyValueMovesOut) {
    Result<std::unique_ptr<int>> r = std::make_unique<int>(3);
    // A unique_ptr cannot be copied, so value() must give it up when called on a moved Result.
    std::unique_ptr<int> p = std::move(r).value();
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, 3);
}

}  // namespace
}  // namespace pounce
