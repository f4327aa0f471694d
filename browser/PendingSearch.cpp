/*
 * Finds the next pending record row by scanning the date column.
 */
#include "browser/PendingSearch.h"

#include <algorithm>

namespace tarvik {

std::optional<int> PendingSearch::Find(const Catalogue& base, int from) {
  const int last = base.RowCount() - 2;
  // With RowCount 5 and from 0, rows 1 to 3 are checked.
  for (int row = std::max(from, 1); row <= last; ++row) {
    if (base.Cell(Catalogue::kDate, row) == Catalogue::kPending) return row;
  }
  return std::nullopt;
}

}  // namespace tarvik
