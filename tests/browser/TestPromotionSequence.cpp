#include <gtest/gtest.h>

#include <set>

#include "browser/PromotionSequence.h"
#include "browser/PublisherSite.h"

namespace tarvik {
namespace {

TEST(PromotionSequence, ListHasTheTenOwnPagesWithItsTwoRepeats) {
  PromotionSequence sequence;
  EXPECT_TRUE(sequence.PromoPages().empty());
  sequence.Fill();
  const std::vector<std::string> expected = {
      "tarvik:tip-answers",   "tarvik:tip-walk",    "tarvik:tip-shortcuts", "tarvik:tip-files",
      "tarvik:tip-backup",    "tarvik:tip-profile", "tarvik:tip-backup",    "tarvik:tip-history",
      "tarvik:tip-shortcuts", "tarvik:tip-adding"};
  EXPECT_EQ(sequence.PromoPages(), expected);
  // Entries 2 and 8, and 4 and 6, are one address each; the other six differ from all.
  EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()).size(), 8u);
  EXPECT_EQ(PublisherSite::StartPage(), "tarvik:start");
}

TEST(PromotionSequence, StepKLoadsEntriesKAndKPlusFiveAndCounts) {
  PromotionSequence sequence;
  sequence.Fill();
  const auto& pages = sequence.PromoPages();
  std::set<std::pair<std::string, std::string>> pairs;
  for (int k = 0; k < 25; ++k) {
    ASSERT_EQ(sequence.PromoCounter(), static_cast<std::uint64_t>(k));
    const auto step = sequence.Next();
    EXPECT_EQ(step.first, pages[k % 10]) << k;
    EXPECT_EQ(step.second, pages[(k + 5) % 10]) << k;
    // The repeated entries lie 2 and 6 apart, never 5: one step never shows one page twice.
    EXPECT_NE(step.first, step.second) << k;
    pairs.emplace(step.first, step.second);
  }
  EXPECT_EQ(sequence.PromoCounter(), 25u);
  // Ten steps come back to the same pair.
  EXPECT_EQ(pairs.size(), 10u);
}

TEST(PromotionSequence, StepBeforeFillLoadsNothingButCounts) {
  PromotionSequence sequence;
  const auto step = sequence.Next();
  EXPECT_TRUE(step.first.empty());
  EXPECT_TRUE(step.second.empty());
  EXPECT_EQ(sequence.PromoCounter(), 1u);
}

}  // namespace
}  // namespace tarvik
