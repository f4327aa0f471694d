/*
 * Checks the navigation history. Recorded addresses are listed newest first, and each address
 * appears only once. Visiting an address that is already listed only moves the selection onto it.
 * A new address goes on top without dropping the entries newer than the selection. Matching
 * ignores letter case, Cyrillic included, but needs the whole address, and the first spelling is
 * kept. The back and forward rule is checked on recorded histories and through the static form
 * that takes any selection and item count.
 */
#include <gtest/gtest.h>

#include "browser/NavigationHistory.h"

namespace tarvik {
namespace {

// Each case records a sequence of addresses and checks the list, the selection and the buttons.
struct HistoryCase {
  const char* name;
  std::vector<std::string> visits;
  std::vector<std::string> items;
  int selected;
  bool back;
  bool forward;
};

class NavigationHistoryCases : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(NavigationHistoryCases, RecordsNewestFirstEachAddressOnce) {
  const HistoryCase& c = GetParam();
  NavigationHistory history;
  int selected = -1;
  // Record returns the index selected after each visit. Only the last one is kept, so each case
  // checks where the selection ends up.
  for (const auto& url : c.visits) selected = history.Record(url);
  EXPECT_EQ(history.Items(), c.items);
  EXPECT_EQ(selected, c.selected);
  EXPECT_EQ(history.Selected(), c.selected);
  EXPECT_EQ(history.BackEnabled(), c.back);
  EXPECT_EQ(history.ForwardEnabled(), c.forward);
}

// Trace of BackTwice: A, B, C give C, B, A with index 0 selected. B then moves the selection to 1
// and A to 2, the oldest of three, so back is off and forward is on.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationHistoryCases,
    ::testing::Values(
        HistoryCase{"StartPageOnly", {"http://s/"}, {"http://s/"}, 0, false, false},
        HistoryCase{"ThreeVisits", {"A", "B", "C"}, {"C", "B", "A"}, 0, true, false},
        HistoryCase{"BackToB", {"A", "B", "C", "B"}, {"C", "B", "A"}, 1, true, true},
        HistoryCase{"BackTwice", {"A", "B", "C", "B", "A"}, {"C", "B", "A"}, 2, false, true},
        HistoryCase{
            "NewAddressOnB", {"A", "B", "C", "B", "D"}, {"D", "C", "B", "A"}, 0, true, false},
        HistoryCase{"LinkToOlderItem", {"A", "B", "C", "A"}, {"C", "B", "A"}, 2, false, true},
        HistoryCase{"CaseOnlyDifference",
                    {"http://a.example/Path", "http://b/", "HTTP://A.EXAMPLE/path"},
                    {"http://b/", "http://a.example/Path"},
                    1,
                    false,
                    true},
        HistoryCase{"CyrillicCase",
                    {"http://сайт.рф/Каталог", "http://b/", "http://САЙТ.РФ/каталог"},
                    {"http://b/", "http://сайт.рф/Каталог"},
                    1,
                    false,
                    true},
        HistoryCase{"PrefixIsNotEqual",
                    {"http://a/", "http://a/x"},
                    {"http://a/x", "http://a/"},
                    0,
                    true,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

// A selection of -1 enables neither button. Back needs an older item below the selection and
// forward a newer one above it, so with three items index 0 allows only back and index 2 only
// forward.
TEST(NavigationHistory, ButtonRuleForAnySelection) {
  EXPECT_FALSE(NavigationHistory::BackEnabled(-1, 3));
  EXPECT_FALSE(NavigationHistory::ForwardEnabled(-1, 3));
  EXPECT_TRUE(NavigationHistory::BackEnabled(0, 3));
  EXPECT_FALSE(NavigationHistory::BackEnabled(2, 3));
  EXPECT_TRUE(NavigationHistory::ForwardEnabled(2, 3));
  EXPECT_FALSE(NavigationHistory::ForwardEnabled(0, 3));
}

}  // namespace
}  // namespace tarvik
