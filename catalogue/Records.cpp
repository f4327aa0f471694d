/*
 * Reads and sets records through the catalogue's columns, deriving a record's state from its date
 * cell alone. The setters write the date cell of the catalogue passed in and nothing else: no undo
 * step, no save.
 */
#include "catalogue/Records.h"

#include <algorithm>

namespace tarvik {

// One title per column, indexed by the Catalogue column constants; RecordEdits::Edit passes them
// to its checks.
const char* const Records::kTitles[Catalogue::kColumnCount] = {
    "№", "Адрес (URL)", "Тип", "Заметки", "Дата регистрации", "Ссылку поставили?"};

// Any other text, such as a date, counts as done.
RecordState Records::StateOf(const std::string& dateCell) {
  if (dateCell == Catalogue::kPending) return RecordState::kPending;
  if (dateCell == Catalogue::kDeclined) return RecordState::kDeclined;
  return RecordState::kDone;
}

// Done has no marker of its own and gets the pending one.
const std::string& Records::MarkerOf(RecordState state) {
  return state == RecordState::kDeclined ? Catalogue::kDeclined : Catalogue::kPending;
}

// Never negative, even for a grid of fewer than two rows.
int Records::Count() const { return std::max(catalogue_.RowCount() - 2, 0); }

Record Records::At(int number) const {
  Record r;
  r.number = number;
  r.address = catalogue_.Cell(Catalogue::kUrl, number);
  r.type = catalogue_.Cell(Catalogue::kType, number);
  r.notes = catalogue_.Cell(Catalogue::kNotes, number);
  r.date = catalogue_.Cell(Catalogue::kDate, number);
  r.link = catalogue_.Cell(Catalogue::kAnswer, number);
  r.state = StateOf(r.date);
  return r;
}

RecordState Records::State(int number) const {
  return StateOf(catalogue_.Cell(Catalogue::kDate, number));
}

int Records::NextPending(int from) const {
  const auto& dates = catalogue_.ColumnCells(Catalogue::kDate);
  const int last = Count();
  // Starts no lower than record 1; 0 means no pending record at or after `from`.
  for (int row = std::max(from, 1); row <= last; ++row) {
    if (dates[row] == Catalogue::kPending) return row;
  }
  return 0;
}

void Records::SetPending(Catalogue& catalogue, int number) {
  catalogue.SetCell(Catalogue::kDate, number, Catalogue::kPending);
}

void Records::SetDeclined(Catalogue& catalogue, int number) {
  catalogue.SetCell(Catalogue::kDate, number, Catalogue::kDeclined);
}

}  // namespace tarvik
