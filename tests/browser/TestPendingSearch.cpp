#include <gtest/gtest.h>

#include "browser/PendingSearch.h"

namespace tarvik {
namespace {

// A catalogue whose date cells are `dates` (row 0 the header), plus the trailing row.
Catalogue WithDates(const std::vector<std::string>& dates, const std::string& trailing = " ") {
  Catalogue base;
  base.SetRowCount(static_cast<int>(dates.size()) + 1);
  for (std::size_t row = 0; row < dates.size(); ++row)
    base.SetCell(Catalogue::kDate, static_cast<int>(row), dates[row]);
  base.SetCell(Catalogue::kDate, base.RowCount() - 1, trailing);
  return base;
}

TEST(PendingSearch, FindsFirstPendingRecordRow) {
  const std::string header = "\xc4\xe0\xf2\xe0";  // "Дата" in Windows-1251
  struct Case {
    const char* name;
    std::vector<std::string> dates;
    int from;
    std::optional<int> found;
  } cases[] = {
      {"AllPending", {header, " ", " ", " "}, 0, 1},
      {"DatedRowsPassed", {header, "01.02.2024", "", " "}, 0, 3},
      {"DeclinedPassed", {header, "  ", " "}, 0, 2},
      {"SearchFromCurrentRow", {header, " ", " ", " "}, 2, 2},
      {"OnlyExactlyOneSpace", {header, "\t", " x", "  ", " \r", " "}, 0, 5},
      {"HeaderNeverChosenEvenIfBlank", {" ", " "}, 0, 1},
      {"NoneLeft", {header, "01.02.2024", "  "}, 0, std::nullopt},
      {"FromBeyondEnd", {header, " "}, 5, std::nullopt},
      {"FromNegative", {header, " "}, -3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PendingSearch::Find(WithDates(c.dates), c.from), c.found);
  }
}

TEST(PendingSearch, TrailingRowNeverChosen) {
  // After a load the trailing row's date cell holds the pending marker.
  EXPECT_EQ(PendingSearch::Find(WithDates({"h", "01.01.2024"}, " "), 0), std::nullopt);
  EXPECT_EQ(PendingSearch::Find(WithDates({"h", "01.01.2024"}, " "), 2), std::nullopt);
}

TEST(PendingSearch, EmptyCatalogue) {
  Catalogue base;  // header and trailing row only
  base.SetCell(Catalogue::kDate, 1, " ");
  EXPECT_EQ(PendingSearch::Find(base, 0), std::nullopt);
}

}  // namespace
}  // namespace tarvik
