#pragma once

#include <sigc++/signal.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarvik {

// A record's identity for what is kept beside the catalogue files (answers, check findings): it
// stays with the record when other records are deleted, restored or added, while the record's
// number changes. Never reused within one data folder; 0 is no record.
using RecordId = std::uint64_t;

// The catalogue grid's content: six columns of cells, row 0 the header row, record n in row n,
// one trailing row below the last record. Cells hold the bytes as read from the column files
// (Windows-1251); nothing here converts them. It knows no widget: the tree model behind `base`
// and the count memo watch it through the signals.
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
  // The whole grid at once, for the load: every column must have as many cells, which become the
  // row count. Signals as SetRowCount and then ReplaceColumn of each column in turn would, but no
  // column is first filled with empty cells: at a million rows that pass alone is 190 MB.
  void ReplaceGrid(std::array<std::vector<std::string>, kColumnCount> columns);
  // A whole column edited in place (an edit of 100,000 rows need not build a second copy); the
  // column keeps RowCount() cells whatever `edit` does.
  void EditColumn(int column, const std::function<void(std::vector<std::string>& cells)>& edit);
  const std::vector<std::string>& ColumnCells(int column) const { return columns_[column]; }

  // The identity of grid row `row` (0 for a row that is not there). Rows made by growing get new
  // ones; a deletion and its undo carry them with their rows.
  RecordId IdOf(int row) const;
  // The row of the record with identity `id`, 0 when no record has it (deleted, or never was).
  int RowOf(RecordId id) const;
  const std::vector<RecordId>& Ids() const { return ids_; }
  // The identity the next new row gets: above every one given so far.
  RecordId NextId() const { return nextId_; }
  // The identities as stored, for the load: `ids` has RowCount() entries (the header's is 0),
  // and `next` is above all of them.
  void ReplaceIds(std::vector<RecordId> ids, RecordId next);
  // The identities edited in place, as EditColumn does for cells.
  void EditIds(const std::function<void(std::vector<RecordId>& ids)>& edit);

  // The text of the count memo `Memo1`; its first line is the record count.
  const std::string& CountText() const { return countText_; }
  void SetCountText(std::string text);

  // While a save reads the cells on a worker thread every change is refused: each changing
  // call above throws std::runtime_error with kSavingRefusal and changes nothing. The end of
  // such a save (SetSaving(false) after true, on the main loop's thread) is told through
  // signal_saving_ended(); its owner may still be finishing the same callback then (a stopped
  // save's owner takes its changes back), so a watcher that changes the grid waits for the main
  // loop's next turn.
  void SetSaving(bool saving);
  bool Saving() const { return saving_; }
  sigc::signal<void()>& signal_saving_ended() { return savingEnded_; }
  static const char* const kSavingRefusal;

  // For a store that writes only what was added since its last save: MarkWritten() gives a mark
  // no other catalogue and no earlier write of this one has; RowsKeptSince(mark) then tells how
  // many leading rows no change has touched since that mark, 0 for any other mark. A change of a
  // whole column or of the identities touches every row. Both only read the grid, so that a save
  // of a const catalogue may mark it; the count memo is not followed (a save writes it whole).
  std::uint64_t MarkWritten() const;
  int RowsKeptSince(std::uint64_t mark) const;

  // Emitted after each change. A watcher connects a method of its own trackable object (or keeps
  // the connection and ends it when it goes), so no slot outlives the one it calls.
  sigc::signal<void(int column, int row)>& signal_cell_changed() { return cellChanged_; }
  sigc::signal<void(int oldRows, int newRows)>& signal_row_count_changed() {
    return rowCountChanged_;
  }
  sigc::signal<void(int column)>& signal_column_replaced() { return columnReplaced_; }
  sigc::signal<void()>& signal_count_text_changed() { return countTextChanged_; }

 private:
  void RefuseWhileSaving() const;
  void Touch(int row) {
    if (row < keptRows_) keptRows_ = row;
  }

  int rowCount_ = 2;
  bool saving_ = false;
  void GrowIds(int rows);

  std::array<std::vector<std::string>, kColumnCount> columns_;
  std::vector<RecordId> ids_;
  RecordId nextId_ = 1;
  // Identities ascend with the rows as long as nothing reorders them, so RowOf can halve.
  bool idsAscending_ = true;
  std::string countText_;
  // Written by a save on the worker thread only while every change is refused (SetSaving).
  mutable std::uint64_t writtenMark_ = 0;
  mutable int keptRows_ = 0;
  sigc::signal<void(int, int)> cellChanged_;
  sigc::signal<void(int, int)> rowCountChanged_;
  sigc::signal<void(int)> columnReplaced_;
  sigc::signal<void()> countTextChanged_;
  sigc::signal<void()> savingEnded_;
};

}  // namespace tarvik
