#include "formfill/UserInputWatch.h"

#include <gtest/gtest.h>

namespace {

using tarvik::UserInputWatch;

constexpr std::int64_t kSecond = 1'000'000;

TEST(UserInputWatch, EachRealInputPaysForOneChangeSoonAfterIt) {
  UserInputWatch watch;
  EXPECT_FALSE(watch.Take(10 * kSecond));  // a change with no input before it
  watch.Noted(10 * kSecond);
  watch.Noted(10 * kSecond + 1000);
  EXPECT_TRUE(watch.Take(10 * kSecond + 5000));
  EXPECT_TRUE(watch.Take(10 * kSecond + 6000));
  EXPECT_FALSE(watch.Take(10 * kSecond + 7000));  // a third change: the page's own
}

TEST(UserInputWatch, AnInputNoChangeFollowedSoonIsOfNoUseLater) {
  UserInputWatch watch;
  watch.Noted(kSecond);
  EXPECT_EQ(watch.Unspent(kSecond + UserInputWatch::kWindowUs), 1);
  EXPECT_FALSE(watch.Take(kSecond + UserInputWatch::kWindowUs + 1));
  // A clock that went back spends nothing it cannot place.
  watch.Noted(5 * kSecond);
  EXPECT_FALSE(watch.Take(4 * kSecond));
}

TEST(UserInputWatch, AHeldKeyKeepsABoundedNumberOfInputs) {
  UserInputWatch watch;
  for (int i = 0; i < 1000; ++i) watch.Noted(kSecond + i);
  EXPECT_LE(watch.Unspent(kSecond + 1000), 64);
  EXPECT_GT(watch.Unspent(kSecond + 1000), 0);
}

}  // namespace
