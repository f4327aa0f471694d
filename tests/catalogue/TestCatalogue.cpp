#include "catalogue/Catalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvik {
namespace {

using Columns = std::array<std::vector<std::string>, Catalogue::kColumnCount>;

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
    seen.push_back("column " + std::to_string(column) + " " + grid.Cell(column, 3));
  });
  grid.ReplaceGrid(ColumnsOf({"h", "a", "b", "t"}));
  const std::vector<std::string> columns = {"column 0 t", "column 1 t", "column 2 t",
                                            "column 3 t", "column 4 t", "column 5 t"};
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
  uneven[Catalogue::kDate].pop_back();
  EXPECT_THROW(grid.ReplaceGrid(uneven), std::out_of_range);
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cell(Catalogue::kDate, 1), "a");
}

}  // namespace
}  // namespace tarvik
