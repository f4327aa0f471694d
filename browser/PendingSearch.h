#pragma once

#include <optional>

#include "catalogue/Catalogue.h"

namespace tarvik {

// The walk's search for the next site not yet dealt with.
class PendingSearch {
 public:
  // The first record row at or after `from` whose date cell is exactly the pending marker. Looks
  // at record rows only: never the header row, never the trailing row (RowCount() - 1) or beyond.
  static std::optional<int> Find(const Catalogue& base, int from);
};

}  // namespace tarvik
