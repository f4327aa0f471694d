#include "catalogue/CatalogueIndex.h"

#include <algorithm>

#include "catalogue/SiteAddress.h"
#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

std::string KeyOfCell(const std::string& cell) { return SiteAddress::Key(AnsiCodec::ToUtf8(cell)); }

}  // namespace

CatalogueIndex::CatalogueIndex(Catalogue& catalogue) : catalogue_(catalogue) {
  prevCellChanged_ = std::move(catalogue_.onCellChanged);
  prevRowCountChanged_ = std::move(catalogue_.onRowCountChanged);
  prevColumnReplaced_ = std::move(catalogue_.onColumnReplaced);
  catalogue_.onCellChanged = [this](int column, int row) { OnCellChanged(column, row); };
  catalogue_.onRowCountChanged = [this](int oldRows, int newRows) {
    OnRowCountChanged(oldRows, newRows);
  };
  catalogue_.onColumnReplaced = [this](int column) { OnColumnReplaced(column); };
  RecountPending();
}

CatalogueIndex::~CatalogueIndex() {
  catalogue_.onCellChanged = std::move(prevCellChanged_);
  catalogue_.onRowCountChanged = std::move(prevRowCountChanged_);
  catalogue_.onColumnReplaced = std::move(prevColumnReplaced_);
}

std::optional<int> CatalogueIndex::FindKey(const std::string& key) const {
  if (key.empty()) return std::nullopt;
  if (keysStale_) RebuildKeys();
  const auto found = rowsOfKey_.find(key);
  if (found == rowsOfKey_.end()) return std::nullopt;
  const int last = catalogue_.RowCount() - 2;
  std::optional<int> first;
  for (int row : found->second) {
    if (row <= last && (!first || row < *first)) first = row;
  }
  return first;
}

std::optional<int> CatalogueIndex::FindAddress(std::string_view utf8) const {
  return FindKey(SiteAddress::Key(utf8));
}

int CatalogueIndex::Pending() const {
  const int trailing = catalogue_.RowCount() - 1;
  const bool trailingPending =
      trailing >= 1 && trailing < static_cast<int>(pending_.size()) && pending_[trailing];
  return pendingRows_ - (trailingPending ? 1 : 0);
}

std::string CatalogueIndex::RemainingText() const {
  return "Осталось: " + std::to_string(Pending()) + " из " + std::to_string(Records());
}

void CatalogueIndex::SetKey(int row, std::string key) {
  std::string& old = keys_[row];
  if (old == key) return;
  if (!old.empty()) {
    auto found = rowsOfKey_.find(old);
    if (found != rowsOfKey_.end()) {
      auto& rows = found->second;
      rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
      if (rows.empty()) rowsOfKey_.erase(found);
    }
  }
  if (!key.empty()) rowsOfKey_[key].push_back(row);
  old = std::move(key);
}

void CatalogueIndex::SetPending(int row, bool pending) {
  char& flag = pending_[row];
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
  rowsOfKey_.clear();
  rowsOfKey_.reserve(urls.size());
  keys_.assign(urls.size(), std::string());
  for (size_t row = 1; row < urls.size(); ++row) {
    keys_[row] = KeyOfCell(urls[row]);
    if (!keys_[row].empty()) rowsOfKey_[keys_[row]].push_back(static_cast<int>(row));
  }
  keysStale_ = false;
}

void CatalogueIndex::Changed() {
  if (onRemainingChanged) onRemainingChanged();
}

void CatalogueIndex::OnCellChanged(int column, int row) {
  if (row >= 1) {
    if (column == Catalogue::kUrl && !keysStale_)
      SetKey(row, KeyOfCell(catalogue_.Cell(column, row)));
    if (column == Catalogue::kDate) {
      const int before = Pending();
      SetPending(row, catalogue_.Cell(column, row) == Catalogue::kPending);
      if (Pending() != before) Changed();
    }
  }
  if (prevCellChanged_) prevCellChanged_(column, row);
}

void CatalogueIndex::OnRowCountChanged(int oldRows, int newRows) {
  const size_t rows = static_cast<size_t>(newRows);
  if (!keysStale_) {
    for (size_t row = rows; row < keys_.size(); ++row) SetKey(static_cast<int>(row), {});
    keys_.resize(rows);
  }
  for (size_t row = rows; row < pending_.size(); ++row) SetPending(static_cast<int>(row), false);
  pending_.resize(rows, 0);
  if (oldRows != newRows) Changed();
  if (prevRowCountChanged_) prevRowCountChanged_(oldRows, newRows);
}

void CatalogueIndex::OnColumnReplaced(int column) {
  if (column == Catalogue::kUrl) {
    keysStale_ = true;
    keys_.clear();
    rowsOfKey_.clear();
  }
  if (column == Catalogue::kDate) {
    RecountPending();
    Changed();
  }
  if (prevColumnReplaced_) prevColumnReplaced_(column);
}

}  // namespace tarvik
