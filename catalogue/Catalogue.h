#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tarvik {

// The catalogue grid's content: six columns of cells, row 0 the header row, record n in row n,
// one trailing row below the last record. Cells hold the bytes as read from the column files
// (Windows-1251); nothing here converts them. It knows no widget: the tree model behind `base`
// watches it through the callbacks.
class Catalogue {
 public:
  static constexpr int kColumnCount = 6;
  // Records beyond this are refused by the load and by Add: each row costs memory for six cells.
  static constexpr long kMaxRecords = 10000000;
  enum Column { kIndex = 0, kUrl = 1, kType = 2, kNotes = 3, kDate = 4, kAnswer = 5 };

  // The date-cell markers.
  static const std::string kPending;   // exactly one space
  static const std::string kDeclined;  // exactly two spaces

  Catalogue();

  int RowCount() const { return rowCount_; }
  // Growing adds empty rows at the bottom; shrinking drops rows from the bottom.
  void SetRowCount(int rows);

  const std::string& Cell(int column, int row) const;
  void SetCell(int column, int row, std::string bytes);

  // A whole column at once, for the load: `cells` must have RowCount() entries.
  void ReplaceColumn(int column, std::vector<std::string> cells);
  // A whole column edited in place (a load of 100,000 rows need not build a second copy); the
  // column keeps RowCount() cells whatever `edit` does.
  void EditColumn(int column, const std::function<void(std::vector<std::string>& cells)>& edit);
  const std::vector<std::string>& ColumnCells(int column) const { return columns_[column]; }

  // The text of the count memo `Memo1`; its first line is the record count.
  const std::string& CountText() const { return countText_; }
  void SetCountText(std::string text);

  // Observers (the tree model, the count memo). Each is called after the change.
  std::function<void(int column, int row)> onCellChanged;
  std::function<void(int oldRows, int newRows)> onRowCountChanged;
  std::function<void(int column)> onColumnReplaced;
  std::function<void()> onCountTextChanged;

 private:
  int rowCount_ = 2;
  std::array<std::vector<std::string>, kColumnCount> columns_;
  std::string countText_;
};

}  // namespace tarvik
