#pragma once

#include <string>

#include "catalogue/Catalogue.h"

namespace tarvik {

// What a record's date cell says about it.
enum class RecordState {
  kPending,   // exactly one space: not dealt with yet
  kDeclined,  // exactly two spaces: answered "Нет" in this run
  kDone,      // anything else, the empty text included: dealt with
};

// One record as the grid holds it: cells as bytes (Windows-1251), number n in row n.
struct Record {
  int number = 0;
  std::string address, type, notes, date, link;
  RecordState state = RecordState::kPending;
};

// The catalogue as records rather than grid rows: header row 0, record n in row n, one trailing
// row where the next Add writes. Row arithmetic and the date-cell markers live here so that no
// user of the catalogue repeats them.
class Records {
 public:
  explicit Records(const Catalogue& catalogue) : catalogue_(catalogue) {}

  // The column titles of the header row (UTF-8), column by column.
  static const char* const kTitles[Catalogue::kColumnCount];

  static RecordState StateOf(const std::string& dateCell);
  static const std::string& MarkerOf(RecordState state);  // kPending or kDeclined

  int Count() const;
  bool Has(int number) const { return number >= 1 && number <= Count(); }
  // The row below the last record, where the next Add writes.
  int TrailingRow() const { return catalogue_.RowCount() - 1; }

  Record At(int number) const;
  RecordState State(int number) const;
  bool IsPending(int number) const { return State(number) == RecordState::kPending; }

  // The first pending record at or after `from` (at least 1); 0 when there is none.
  int NextPending(int from) const;

  // The two markers that a date cell takes without a date.
  static void SetPending(Catalogue& catalogue, int number);
  static void SetDeclined(Catalogue& catalogue, int number);

 private:
  const Catalogue& catalogue_;
};

}  // namespace tarvik
