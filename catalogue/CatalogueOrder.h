#pragma once

#include <string>
#include <vector>

#include "catalogue/Catalogue.h"

namespace tarvik {

// How the grid shows the records: sorted by one column, and only those of one state and one type.
// It only chooses and orders grid rows; the files and the record numbers stay as they are.
class CatalogueOrder {
 public:
  // все / ожидают / отложены / сделаны
  enum class StateFilter { kAll, kPending, kDeclined, kDone };

  struct Criteria {
    int sortColumn = Catalogue::kIndex;
    bool descending = false;
    StateFilter state = StateFilter::kAll;
    std::string type;  // Windows-1251 bytes as the type cell holds them; empty: every type
    bool operator==(const Criteria& other) const;
  };

  // Whether the criteria show every record in record order, which needs no list of rows at all.
  static bool IsRecordOrder(const Criteria& criteria);

  // The grid rows to show, in order, with the trailing row (where the next Add writes) always
  // last. Equal cells keep record order, descending or not.
  static std::vector<int> Rows(const Catalogue& catalogue, const Criteria& criteria);

  // Whether a record passes the filters.
  static bool Passes(const Catalogue& catalogue, int row, const Criteria& criteria);
};

}  // namespace tarvik
