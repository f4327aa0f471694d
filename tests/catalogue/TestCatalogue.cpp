/*
 * Checks the Catalogue grid's bulk replacement and its saving lock. ReplaceGrid must announce a
 * changed row count before any column signal, and fire each column signal only once that column is
 * filled. It must reject columns of unequal length and leave the grid as it was. While
 * SetSaving(true) is in force, every mutator must throw kSavingRefusal, send no signal and leave
 * cells and count text untouched.
 */
#include "catalogue/Catalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvik {
namespace {

using Columns = std::array<std::vector<std::string>, Catalogue::kColumnCount>;

// Fills every column with a copy of the same cells, so one list sets the row count. For example,
// {"h","a","b","t"} gives four rows in each column.
Columns ColumnsOf(const std::vector<std::string>& cells) {
  Columns columns;
  for (auto& column : columns) column = cells;
  return columns;
}

// Watchers see the row count change and then each column replaced in turn, as a load made of
// SetRowCount and ReplaceColumn would show them, and every column is in place by then.
TEST(Catalogue, ReplaceGridSignalsAsRowCountThenEachColumn) {
  Catalogue grid;
  std::vector<std::string> seen;
  grid.signal_row_count_changed().connect([&](int oldRows, int newRows) {
    seen.push_back("rows " + std::to_string(oldRows) + "->" + std::to_string(newRows));
  });
  grid.signal_column_replaced().connect([&](int column) {
    // Reading row 3 inside the handler shows what the column holds when its signal fires. Every
    // entry ends in "t", so each column is already filled at that point.
    seen.push_back("column " + std::to_string(column) + " " + grid.Cell(column, 3));
  });
  grid.ReplaceGrid(ColumnsOf({"h", "a", "b", "t"}));
  const std::vector<std::string> columns = {"column 0 t", "column 1 t", "column 2 t",
                                            "column 3 t", "column 4 t", "column 5 t"};
  // A fresh grid has two rows, so a single 2->4 count change comes first, followed by one signal
  // per column in column order.
  std::vector<std::string> expected = {"rows 2->4"};
  expected.insert(expected.end(), columns.begin(), columns.end());
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.ColumnCells(Catalogue::kNotes), (std::vector<std::string>{"h", "a", "b", "t"}));

  // The same row count again: only the columns are announced.
  seen.clear();
  grid.ReplaceGrid(ColumnsOf({"h", "c", "d", "t"}));
  EXPECT_EQ(seen, columns);
  EXPECT_EQ(grid.Cell(Catalogue::kUrl, 1), "c");
}

TEST(Catalogue, ReplaceGridRefusesColumnsOfUnequalLengthAndKeepsTheGrid) {
  Catalogue grid;
  grid.ReplaceGrid(ColumnsOf({"h", "a", "t"}));
  Columns uneven = ColumnsOf({"h", "x", "y", "t"});
  // Shortening only the date column gives lengths of 4 against 3, which must throw out_of_range
  // while the old three-row grid stays in place.
  uneven[Catalogue::kDate].pop_back();
  EXPECT_THROW(grid.ReplaceGrid(uneven), std::out_of_range);
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cell(Catalogue::kDate, 1), "a");
}

TEST(Catalogue, WhileSavingEveryChangeIsRefusedAndNothingChanges) {
  Catalogue grid;
  grid.ReplaceGrid(ColumnsOf({"h", "a", "t"}));
  grid.SetCountText("1\r\n");
  int signals = 0;
  grid.signal_cell_changed().connect([&](int, int) { ++signals; });
  grid.signal_row_count_changed().connect([&](int, int) { ++signals; });
  grid.signal_column_replaced().connect([&](int) { ++signals; });
  grid.signal_count_text_changed().connect([&] { ++signals; });
  // The copy taken before the lock is what every refused change is compared against afterwards.
  const Catalogue before = grid;
  grid.SetSaving(true);
  const std::function<void()> changes[] = {
      [&] { grid.SetRowCount(5); },
      [&] { grid.SetCell(Catalogue::kUrl, 1, "b"); },
      [&] {
        grid.ReplaceColumn(Catalogue::kUrl, {"h", "b", "t"});
      },
      [&] {
        grid.ReplaceGrid(ColumnsOf({"h", "b", "t"}));
      },
      [&] { grid.EditColumn(Catalogue::kUrl, [](std::vector<std::string>& c) { c[1] = "b"; }); },
      [&] { grid.SetCountText("2\r\n"); },
  };
  for (const auto& change : changes) {
    try {
      change();
      ADD_FAILURE() << "a change went through while saving";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), Catalogue::kSavingRefusal);
    }
  }
  // Zero signals shows that each refusal happens before any partial change could be announced.
  EXPECT_EQ(signals, 0);
  for (int c = 0; c < Catalogue::kColumnCount; ++c)
    EXPECT_EQ(grid.ColumnCells(c), before.ColumnCells(c));
  EXPECT_EQ(grid.CountText(), "1\r\n");
  // Clearing the flag brings editing back, so the lock leaves nothing behind.
  grid.SetSaving(false);
  grid.SetCell(Catalogue::kUrl, 1, "b");
  EXPECT_EQ(grid.Cell(Catalogue::kUrl, 1), "b");
}

}  // namespace
}  // namespace tarvik
