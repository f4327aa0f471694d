/*
 * Holds the grid as six column vectors plus a parallel vector of record identities, one per row.
 * Every changing method follows the same order: refuse while a save runs, call Touch to lower the
 * count of rows unchanged since the last write mark, make the change, then emit the matching
 * signal. Identities start at 0 for the header row and count up from nextId_ for new rows. RowOf
 * uses a binary search while the identities ascend and a linear scan otherwise.
 */
#include "catalogue/Catalogue.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "text/HugePages.h"

namespace tarvik {

const std::string Catalogue::kPending = " ";
const std::string Catalogue::kDeclined = "  ";

const char* const Catalogue::kSavingRefusal =
    "Каталог записывается на диск: дождитесь конца записи и повторите; ничего не изменено";

void Catalogue::RefuseWhileSaving() const {
  if (saving_) throw std::runtime_error(kSavingRefusal);
}

// Only the change from true to false emits; setting the same value twice, or starting a save, is
// silent.
void Catalogue::SetSaving(bool saving) {
  const bool ended = saving_ && !saving;
  saving_ = saving;
  if (ended) savingEnded_.emit();
}

// The grid starts with two rows, the header and the trailing row, so GrowIds gives ids {0, 1} and
// nextId_ becomes 2.
Catalogue::Catalogue() : countText_("0\r\n") {
  for (auto& column : columns_) column.assign(rowCount_, std::string());
  GrowIds(rowCount_);
}

// The header row gets 0 only when ids_ is still empty; every other new row takes nextId_++. The
// final resize drops identities when the grid has shrunk.
void Catalogue::GrowIds(int rows) {
  const size_t size = static_cast<size_t>(rows);
  if (size > ids_.capacity()) ids_.reserve(size + size / 4);
  while (ids_.size() < size) ids_.push_back(ids_.empty() ? 0 : nextId_++);
  ids_.resize(size);
}

RecordId Catalogue::IdOf(int row) const {
  return row >= 0 && row < rowCount_ ? ids_[static_cast<size_t>(row)] : 0;
}

// Only rows 1 to rowCount_-2 are searched. For example, with rowCount_ 5, last is 3 and rows 1 to
// 3 are searched.
int Catalogue::RowOf(RecordId id) const {
  if (id == 0) return 0;
  const int last = rowCount_ - 2;  // the trailing row holds no record
  if (last < 1) return 0;
  const auto begin = ids_.begin() + 1;
  const auto end = ids_.begin() + 1 + last;
  if (idsAscending_) {
    const auto at = std::lower_bound(begin, end, id);
    return at != end && *at == id ? static_cast<int>(at - ids_.begin()) : 0;
  }
  const auto at = std::find(begin, end, id);
  return at != end ? static_cast<int>(at - ids_.begin()) : 0;
}

std::uint64_t Catalogue::MarkWritten() const {
  // One count for the whole program: a mark never matches another catalogue's.
  static std::atomic<std::uint64_t> marks{0};
  // keptRows_ starts at the full row count here, and every later Touch can only lower it.
  writtenMark_ = ++marks;
  keptRows_ = rowCount_;
  return writtenMark_;
}

int Catalogue::RowsKeptSince(std::uint64_t mark) const {
  // The min caps the answer at the current row count.
  return mark != 0 && mark == writtenMark_ ? std::min(keptRows_, rowCount_) : 0;
}

void Catalogue::ReplaceIds(std::vector<RecordId> ids, RecordId next) {
  RefuseWhileSaving();
  if (static_cast<int>(ids.size()) != rowCount_) throw std::out_of_range("Grid index out of range");
  Touch(0);
  ids_ = std::move(ids);
  // The header row's identity is forced back to 0, whatever the store gave.
  if (!ids_.empty()) ids_[0] = 0;
  // nextId_ is raised above every given id, so no new row reuses one. For example, ids {0, 3, 7}
  // with next 5 give nextId_ 8.
  nextId_ = std::max<RecordId>(next, 1);
  for (RecordId id : ids_) nextId_ = std::max(nextId_, id + 1);
  idsAscending_ = std::is_sorted(ids_.begin(), ids_.end());
}

void Catalogue::EditIds(const std::function<void(std::vector<RecordId>& ids)>& edit) {
  RefuseWhileSaving();
  Touch(0);
  edit(ids_);
  // GrowIds brings the vector back to rowCount_ entries, giving fresh identities if the edit
  // removed some, or cutting off extras.
  GrowIds(rowCount_);
  idsAscending_ = std::is_sorted(ids_.begin(), ids_.end());
}

void Catalogue::SetRowCount(int rows) {
  RefuseWhileSaving();
  if (rows < 0) throw std::out_of_range("Grid row count below zero");
  const int old = rowCount_;
  // Touching at the new count keeps every row below it. Growing touches nothing; shrinking lowers
  // the kept count to the new size.
  Touch(rows);
  for (auto& column : columns_) {
    // Room to grow: a list imported after a load adds its rows without moving every cell. Room
    // not yet used is address space only, never touched.
    const size_t size = static_cast<size_t>(rows);
    if (size > column.capacity()) {
      // A quarter more room than needed. AdviseHugePages is called only when the buffer was
      // reallocated.
      column.reserve(size + size / 4);
      AdviseHugePages(column.data(), column.capacity() * sizeof(std::string));
    }
    column.resize(size);
  }
  GrowIds(rows);
  rowCount_ = rows;
  // No signal when the count is unchanged.
  if (old != rows) rowCountChanged_.emit(old, rows);
}

const std::string& Catalogue::Cell(int column, int row) const {
  if (column < 0 || column >= kColumnCount || row < 0 || row >= rowCount_)
    throw std::out_of_range("Grid index out of range");
  return columns_[column][row];
}

void Catalogue::SetCell(int column, int row, std::string bytes) {
  RefuseWhileSaving();
  if (column < 0 || column >= kColumnCount || row < 0 || row >= rowCount_)
    throw std::out_of_range("Grid index out of range");
  Touch(row);
  columns_[column][row] = std::move(bytes);
  cellChanged_.emit(column, row);
}

void Catalogue::ReplaceColumn(int column, std::vector<std::string> cells) {
  RefuseWhileSaving();
  if (column < 0 || column >= kColumnCount || static_cast<int>(cells.size()) != rowCount_)
    throw std::out_of_range("Grid index out of range");
  Touch(0);
  columns_[column] = std::move(cells);
  columnReplaced_.emit(column);
}

void Catalogue::ReplaceGrid(std::array<std::vector<std::string>, kColumnCount> columns) {
  RefuseWhileSaving();
  // Every column is checked before anything changes, so a bad grid throws and leaves the old one
  // whole. The limit allows kMaxRecords plus the header and trailing rows.
  const size_t rows = columns[0].size();
  for (const auto& cells : columns) {
    if (cells.size() != rows || rows > static_cast<size_t>(kMaxRecords) + 2)
      throw std::out_of_range("Grid index out of range");
  }
  const int old = rowCount_;
  Touch(0);
  columns_ = std::move(columns);
  rowCount_ = static_cast<int>(rows);
  // Until the store gives the kept identities, each record's is its number, as the side files
  // of earlier versions named records.
  ids_.resize(rows);
  // For example, 4 rows get ids 0, 1, 2, 3, and nextId_ becomes 4.
  for (size_t row = 0; row < rows; ++row) ids_[row] = row;
  nextId_ = std::max<RecordId>(rows, 1);
  idsAscending_ = true;
  if (old != rowCount_) rowCountChanged_.emit(old, rowCount_);
  for (int c = 0; c < kColumnCount; ++c) columnReplaced_.emit(c);
}

void Catalogue::EditColumn(int column,
                           const std::function<void(std::vector<std::string>& cells)>& edit) {
  RefuseWhileSaving();
  if (column < 0 || column >= kColumnCount) throw std::out_of_range("Grid index out of range");
  Touch(0);
  edit(columns_[column]);
  // This keeps the column at rowCount_ cells whatever the edit did to its length.
  columns_[column].resize(rowCount_);
  columnReplaced_.emit(column);
}

void Catalogue::SetCountText(std::string text) {
  // There is no Touch here, so a write mark stays valid after the memo changes.
  RefuseWhileSaving();
  countText_ = std::move(text);
  countTextChanged_.emit();
}

}  // namespace tarvik
