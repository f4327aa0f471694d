#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sigc++/connection.h>
#include <sigc++/signal.h>

#include "catalogue/Catalogue.h"

namespace tarvik {

// What the catalogue page and the walk need to know at once about all records: which record
// holds a site (by SiteAddress::Key) and how many records are still pending. Kept up to date
// from the catalogue's change observers (loads, Adds, imports, the dialog's answers), so neither
// question costs a pass over 100,000 rows.
//
// It watches the catalogue's change signals while it lives.
class CatalogueIndex {
 public:
  explicit CatalogueIndex(Catalogue& catalogue);
  ~CatalogueIndex();
  CatalogueIndex(const CatalogueIndex&) = delete;
  CatalogueIndex& operator=(const CatalogueIndex&) = delete;

  // The first record row that holds the same site as `key`, if any; never the trailing row.
  std::optional<int> FindKey(const std::string& key) const;
  // The same for a key whose std::hash is at hand already, as a list's checking has it.
  std::optional<int> FindKey(const std::string& key, uint64_t keyHash) const;
  std::optional<int> FindAddress(std::string_view utf8) const;

  // Makes the address keys now if a load left them to be made (on an idle moment after the
  // load, so that the first Add does not wait for them).
  void Prepare() const;

  // Records whose date cell is the pending marker (a declined record is not pending).
  int Pending() const;
  int Records() const { return catalogue_.RowCount() - 2; }
  // "Осталось: P из N".
  std::string RemainingText() const;

  // Emitted after every change of Pending() or Records().
  sigc::signal<void()>& signal_remaining_changed() { return remainingChanged_; }

 private:
  void OnCellChanged(int column, int row);
  void OnRowCountChanged(int oldRows, int newRows);
  void OnColumnReplaced(int column);
  void SetKeyHash(int row, uint64_t hash);
  void SetPending(int row, bool pending);
  void RecountPending();
  void RebuildKeys() const;
  void Changed();

  Catalogue& catalogue_;
  // Per grid row, the trailing row included, the hash of its address key (0: none); row 0 (the
  // header) is never keyed nor pending. The (hash, row) pairs are kept sorted: one flat array
  // builds and searches faster than a node per address, and an Add moves a megabyte at most.
  // Hash equality is confirmed against the row's own cell.
  mutable std::vector<uint64_t> hashOfRow_;
  mutable std::vector<std::pair<uint64_t, int>> rowsByHash_;
  // A whole address column loaded: keys are made on the first question, so a load is no slower.
  mutable bool keysStale_ = true;
  std::vector<char> pending_;
  int pendingRows_ = 0;  // pending rows from row 1 to the last row, the trailing row included

  sigc::connection cellChanged_;
  sigc::connection rowCountChanged_;
  sigc::connection columnReplaced_;
  sigc::signal<void()> remainingChanged_;
};

}  // namespace tarvik
