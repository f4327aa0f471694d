/*
 * Keeps two answers about the catalogue ready without a pass over every row: which record row
 * holds a site key, and how many rows are pending. Keys live as a per-row hash plus a sorted
 * (hash, row) vector, built lazily by RebuildKeys on the first FindKey or Prepare after the
 * address column is replaced, then patched cell by cell through SetKeyHash. Pending flags are
 * counted from the date column at construction and on its replacement, and adjusted per cell by
 * SetPending. The remaining-changed signal fires when Pending() or the row count changes.
 */
#include "catalogue/CatalogueIndex.h"

#include <algorithm>
#include <functional>

#include "catalogue/SiteAddress.h"

namespace tarvik {
namespace {

std::string KeyOfCell(const std::string& cell) {
  std::string key;
  SiteAddress::CellKey(cell, key);
  return key;
}

// 0 stands for "no key", so a key whose hash is 0 is kept as 1.
uint64_t Kept(uint64_t keyHash) { return keyHash == 0 ? 1 : keyHash; }

// An empty key hashes to 0, the "no key" mark, so a row without an address never enters
// rowsByHash_.
uint64_t HashOf(const std::string& key) {
  return key.empty() ? 0 : Kept(std::hash<std::string>()(key));
}

}  // namespace

CatalogueIndex::CatalogueIndex(Catalogue& catalogue) : catalogue_(catalogue) {
  cellChanged_ = catalogue_.signal_cell_changed().connect(
      [this](int column, int row) { OnCellChanged(column, row); });
  rowCountChanged_ = catalogue_.signal_row_count_changed().connect(
      [this](int oldRows, int newRows) { OnRowCountChanged(oldRows, newRows); });
  columnReplaced_ =
      catalogue_.signal_column_replaced().connect([this](int column) { OnColumnReplaced(column); });
  RecountPending();
}

CatalogueIndex::~CatalogueIndex() {
  cellChanged_.disconnect();
  rowCountChanged_.disconnect();
  columnReplaced_.disconnect();
}

std::optional<int> CatalogueIndex::FindKey(const std::string& key) const {
  return FindKey(key, std::hash<std::string>()(key));
}

std::optional<int> CatalogueIndex::FindKey(const std::string& key, uint64_t keyHash) const {
  if (key.empty()) return std::nullopt;
  if (keysStale_) RebuildKeys();
  const uint64_t hash = Kept(keyHash);
  // The trailing row is RowCount() - 1 and is skipped: with 5 grid rows, records are rows 1 to 3
  // and last is 3.
  const int last = catalogue_.RowCount() - 2;
  // Rows start at 1, so (hash, 0) sorts before every pair of that hash and lands on its first one.
  auto it = std::lower_bound(rowsByHash_.begin(), rowsByHash_.end(), std::make_pair(hash, 0));
  // Rows come in ascending order within one hash: the first confirmed one is the first record.
  for (; it != rowsByHash_.end() && it->first == hash && it->second <= last; ++it) {
    // Different keys can share a hash, so each candidate is confirmed against its own cell's key.
    if (KeyOfCell(catalogue_.Cell(Catalogue::kUrl, it->second)) == key) return it->second;
  }
  return std::nullopt;
}

void CatalogueIndex::Prepare() const {
  if (keysStale_) RebuildKeys();
}

std::optional<int> CatalogueIndex::FindAddress(std::string_view utf8) const {
  return FindKey(SiteAddress::Key(utf8));
}

int CatalogueIndex::Pending() const {
  const int trailing = catalogue_.RowCount() - 1;
  // pendingRows_ counts the trailing row too; with 3 counted and the trailing row flagged,
  // Pending() is 2.
  const bool trailingPending =
      trailing >= 1 && trailing < static_cast<int>(pending_.size()) && pending_[trailing];
  return pendingRows_ - (trailingPending ? 1 : 0);
}

std::string CatalogueIndex::RemainingText() const {
  return "Осталось: " + std::to_string(Pending()) + " из " + std::to_string(Records());
}

void CatalogueIndex::SetKeyHash(int row, uint64_t hash) {
  // Needs keys built and row within hashOfRow_, which OnCellChanged and OnRowCountChanged check
  // through keysStale_.
  uint64_t& old = hashOfRow_[row];
  if (old == hash) return;
  if (old != 0) {
    const auto it =
        std::lower_bound(rowsByHash_.begin(), rowsByHash_.end(), std::make_pair(old, row));
    if (it != rowsByHash_.end() && *it == std::make_pair(old, row)) rowsByHash_.erase(it);
  }
  if (hash != 0) {
    const auto entry = std::make_pair(hash, row);
    rowsByHash_.insert(std::lower_bound(rowsByHash_.begin(), rowsByHash_.end(), entry), entry);
  }
  old = hash;
}

void CatalogueIndex::SetPending(int row, bool pending) {
  char& flag = pending_[row];
  // Repeated events with the same state leave pendingRows_ exact.
  if (static_cast<bool>(flag) == pending) return;
  pendingRows_ += pending ? 1 : -1;
  flag = pending;
}

void CatalogueIndex::RecountPending() {
  const auto& dates = catalogue_.ColumnCells(Catalogue::kDate);
  pending_.assign(dates.size(), 0);
  pendingRows_ = 0;
  for (size_t row = 1; row < dates.size(); ++row) {
    if (dates[row] == Catalogue::kPending) {
      pending_[row] = 1;
      ++pendingRows_;
    }
  }
}

void CatalogueIndex::RebuildKeys() const {
  const auto& urls = catalogue_.ColumnCells(Catalogue::kUrl);
  hashOfRow_.assign(urls.size(), 0);
  rowsByHash_.clear();
  // Leaves room for an eighth more pairs before SetKeyHash's inserts make the vector grow.
  rowsByHash_.reserve(urls.size() + urls.size() / 8);
  std::string key;  // one room for a million keys
  for (size_t row = 1; row < urls.size(); ++row) {
    SiteAddress::CellKey(urls[row], key);
    const uint64_t hash = HashOf(key);
    hashOfRow_[row] = hash;
    if (hash != 0) rowsByHash_.emplace_back(hash, static_cast<int>(row));
  }
  // Sorted by hash, then row, so rows of one hash ascend, which FindKey's first match relies on.
  std::sort(rowsByHash_.begin(), rowsByHash_.end());
  keysStale_ = false;
}

void CatalogueIndex::Changed() { remainingChanged_.emit(); }

void CatalogueIndex::OnCellChanged(int column, int row) {
  if (row >= 1) {
    // While keys are stale nothing is patched; the rebuild reads every cell anyway.
    if (column == Catalogue::kUrl && !keysStale_)
      SetKeyHash(row, HashOf(KeyOfCell(catalogue_.Cell(column, row))));
    if (column == Catalogue::kDate) {
      const int before = Pending();
      SetPending(row, catalogue_.Cell(column, row) == Catalogue::kPending);
      if (Pending() != before) Changed();
    }
  }
}

void CatalogueIndex::OnRowCountChanged(int oldRows, int newRows) {
  const size_t rows = static_cast<size_t>(newRows);
  if (!keysStale_) {
    // Pairs of rows past the new count leave the sorted vector before the per-row hashes shrink;
    // rows added start with hash 0 and no pending flag until a cell change sets them.
    for (size_t row = rows; row < hashOfRow_.size(); ++row) SetKeyHash(static_cast<int>(row), 0);
    hashOfRow_.resize(rows, 0);
  }
  for (size_t row = rows; row < pending_.size(); ++row) SetPending(static_cast<int>(row), false);
  pending_.resize(rows, 0);
  if (oldRows != newRows) Changed();
}

void CatalogueIndex::OnColumnReplaced(int column) {
  if (column == Catalogue::kUrl) {
    // Keys are dropped and remade on the next FindKey or Prepare.
    keysStale_ = true;
    hashOfRow_.clear();
    rowsByHash_.clear();
  }
  if (column == Catalogue::kDate) {
    RecountPending();
    Changed();
  }
}

}  // namespace tarvik
