/*
 * Tests Records, a read-only view over a Catalogue that finds pending records, counts them and
 * builds a Record from one row. The date cell alone decides a record's state: exactly one space is
 * pending, exactly two is declined, anything else is done. Row 0, the header, and the last row,
 * the trailing row, are never records. SetPending and SetDeclined write those markers back into
 * the grid.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/Records.h"

namespace tarvik {
namespace {

// A catalogue whose date cells are `dates` (row 0 the header), plus the trailing row.
Catalogue WithDates(const std::vector<std::string>& dates, const std::string& trailing = " ") {
  // Gives dates.size() + 1 rows: the dates fill rows 0 and up, and the extra last row is the
  // trailing row; {"h", "01.01.2024"} gives 3 rows with trailing row 2.
  Catalogue base;
  base.SetRowCount(static_cast<int>(dates.size()) + 1);
  for (std::size_t row = 0; row < dates.size(); ++row)
    base.SetCell(Catalogue::kDate, static_cast<int>(row), dates[row]);
  base.SetCell(Catalogue::kDate, base.RowCount() - 1, trailing);
  return base;
}

TEST(Records, NextPendingIsTheFirstPendingRecordRow) {
  const std::string header = "\xc4\xe0\xf2\xe0";  // "Дата" in Windows-1251
  // `from` is the row the search starts at and is itself a candidate. A `found` of 0 means none,
  // since row 0 can never be a record.
  struct Case {
    const char* name;
    std::vector<std::string> dates;
    int from;
    int found;  // 0: none
  } cases[] = {
      {"AllPending", {header, " ", " ", " "}, 0, 1},
      {"DatedRowsPassed", {header, "01.02.2024", "", " "}, 0, 3},
      {"DeclinedPassed", {header, "  ", " "}, 0, 2},
      {"SearchFromCurrentRow", {header, " ", " ", " "}, 2, 2},
      {"OnlyExactlyOneSpace", {header, "\t", " x", "  ", " \r", " "}, 0, 5},
      {"HeaderNeverChosenEvenIfBlank", {" ", " "}, 0, 1},
      {"NoneLeft", {header, "01.02.2024", "  "}, 0, 0},
      {"FromBeyondEnd", {header, " "}, 5, 0},
      {"FromNegative", {header, " "}, -3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // In OnlyExactlyOneSpace rows 1 to 4 are near misses (a tab, " x", two spaces, " \r"), so only
    // row 5 counts. A negative `from` searches from the first record, and a `from` past the end
    // finds nothing.
    EXPECT_EQ(Records(WithDates(c.dates)).NextPending(c.from), c.found);
  }
}

TEST(Records, TrailingRowIsNoRecord) {
  // After a load the trailing row's date cell holds the pending marker.
  const Catalogue base = WithDates({"h", "01.01.2024"}, " ");
  // The trailing row holds the pending marker, yet neither search finds it and Count leaves it
  // out.
  const Records records(base);
  EXPECT_EQ(records.NextPending(0), 0);
  EXPECT_EQ(records.NextPending(2), 0);
  EXPECT_EQ(records.Count(), 1);
  EXPECT_EQ(records.TrailingRow(), 2);
  EXPECT_TRUE(records.Has(1));
  EXPECT_FALSE(records.Has(0));
  EXPECT_FALSE(records.Has(2));
}

TEST(Records, EmptyCatalogue) {
  // A default catalogue has two rows, so row 1 is the trailing row and there are no records.
  Catalogue base;  // header and trailing row only
  base.SetCell(Catalogue::kDate, 1, " ");
  EXPECT_EQ(Records(base).NextPending(0), 0);
  EXPECT_EQ(Records(base).Count(), 0);
}

// Exactly one space is pending, exactly two declined, anything else (the empty text too) is done.
TEST(Records, StateComesFromTheDateCellMarkers) {
  struct Case {
    const char* cell;
    RecordState state;
  } cases[] = {{" ", RecordState::kPending}, {"  ", RecordState::kDeclined},
               {"", RecordState::kDone},     {"   ", RecordState::kDone},
               {"\t", RecordState::kDone},   {"01.02.2024", RecordState::kDone},
               {" 01", RecordState::kDone}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.cell + "'");
    EXPECT_EQ(Records::StateOf(c.cell), c.state);
  }
}

TEST(Records, RecordCarriesItsCellsAndMarkersAreWrittenBack) {
  Catalogue base = WithDates({"h", " ", "02.03.2025"});
  base.SetCell(Catalogue::kUrl, 2, "http://two.example/");
  base.SetCell(Catalogue::kType, 2, "t");
  base.SetCell(Catalogue::kNotes, 2, "n");
  base.SetCell(Catalogue::kAnswer, 2, "yes");
  // At copies the row's cells into the Record and gives its state from the date: "02.03.2025" is
  // neither marker, so done.
  const Record two = Records(base).At(2);
  EXPECT_EQ(two.number, 2);
  EXPECT_EQ(two.address, "http://two.example/");
  EXPECT_EQ(two.type, "t");
  EXPECT_EQ(two.notes, "n");
  EXPECT_EQ(two.date, "02.03.2025");
  EXPECT_EQ(two.link, "yes");
  EXPECT_EQ(two.state, RecordState::kDone);

  // The setters write the marker constants themselves into the date cell.
  Records::SetDeclined(base, 1);
  EXPECT_EQ(base.Cell(Catalogue::kDate, 1), Catalogue::kDeclined);
  Records::SetPending(base, 1);
  EXPECT_EQ(base.Cell(Catalogue::kDate, 1), Catalogue::kPending);
}

}  // namespace
}  // namespace tarvik
