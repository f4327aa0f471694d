/*
 * Applies the user's corrections to the catalogue grid, keeps an undo step for each, and saves
 * after every one. Each change checks all its record numbers before touching a cell. It then
 * copies what it will overwrite into a Step, changes the grid, and pushes the step, which signals.
 * Saving comes last, so a failing save leaves a change that is already undoable. Undo pops the
 * newest step and either writes its saved cells back or, for a deletion, opens the rows up again
 * through Restore. Records are rows 1 to RowCount() - 2, with a trailing row after them.
 */
#include "catalogue/RecordEdits.h"

#include <algorithm>
#include <stdexcept>

#include "catalogue/CatalogueEntry.h"
#include "catalogue/Records.h"
#include "catalogue/RegistrationDate.h"

namespace tarvik {
namespace {

// The count memo's first line becomes `records`; whatever followed it stays.
std::string CountTextWith(const std::string& memo, int records) {
  // Only the first line is replaced: "7\r\nnote" with 5 records becomes "5\r\nnote", and a memo
  // with no line end becomes just "5".
  const size_t lineEnd = memo.find_first_of("\r\n");
  const std::string number = std::to_string(records);
  return lineEnd == std::string::npos ? number : number + memo.substr(lineEnd);
}

// For the step names: 1 gives "1 записи", any other count "записей".
std::string RecordsWord(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " записи" : " записей");
}

}  // namespace

RecordEdits::RecordEdits(Catalogue& catalogue, CatalogueStore& store)
    : catalogue_(catalogue), store_(store) {}

bool RecordEdits::Typed(int column) {
  return column == Catalogue::kUrl || column == Catalogue::kType || column == Catalogue::kNotes ||
         column == Catalogue::kAnswer;
}

void RecordEdits::CheckRecord(int number) const {
  if (!Records(catalogue_).Has(number)) {
    throw std::runtime_error("Записи " + std::to_string(number) +
                             " в каталоге нет; ничего не изменено");
  }
}

bool RecordEdits::Edit(int number, int column, const std::string& utf8) {
  if (!Typed(column)) throw std::logic_error("This column is not typed by the user");
  CheckRecord(number);
  const char* box = Records::kTitles[column];
  if (column == Catalogue::kUrl) CatalogueEntry::CheckAddress(utf8, box);
  std::string cell = CatalogueEntry::ToCell(utf8, box);
  const std::string& old = catalogue_.Cell(column, number);
  // The comparison is on the text as ToCell would store it.
  if (cell == old) return false;
  Step step;
  step.name = std::string("изменение ячейки «") + box + "» записи " + std::to_string(number);
  // `old` refers into the grid, so it is copied into the step before SetCell overwrites it.
  step.cells.push_back({number, column, old});
  catalogue_.SetCell(column, number, std::move(cell));
  Push(std::move(step));
  Save();
  return true;
}

void RecordEdits::SetPending(const std::vector<int>& numbers) {
  SetDates(numbers, Catalogue::kPending, "возврат в ожидающие");
}

void RecordEdits::MarkDoneToday(const std::vector<int>& numbers) {
  SetDates(numbers, RegistrationDate::TodayCell(), "отметка «сделано сегодня»");
}

void RecordEdits::SetDates(const std::vector<int>& numbers, const std::string& cell,
                           std::string name) {
  // Every number is checked before any cell changes, so one bad number leaves all records as they
  // were.
  for (int number : numbers) CheckRecord(number);
  Step step;
  step.name = std::move(name) + " (" + RecordsWord(numbers.size()) + ")";
  for (int number : numbers) {
    const std::string& old = catalogue_.Cell(Catalogue::kDate, number);
    // An unchanged cell gives no undo entry; a repeated number is skipped here the second time, as
    // its cell already holds `cell`.
    if (old == cell) continue;
    step.cells.push_back({number, Catalogue::kDate, old});
    catalogue_.SetCell(Catalogue::kDate, number, cell);
  }
  // Nothing changed: no step, no signal, no save.
  if (step.cells.empty()) return;
  Push(std::move(step));
  Save();
}

void RecordEdits::Delete(std::vector<int> numbers) {
  // Ascending and without repeats, because closeUp walks the numbers in step with the rows and
  // Restore relies on that order.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  if (numbers.empty()) return;
  for (int number : numbers) CheckRecord(number);

  Step step;
  step.name = "удаление " + RecordsWord(numbers.size());
  step.deleted = numbers;
  for (int number : numbers) {
    auto& row = step.rows.emplace_back();
    for (int c = 0; c < Catalogue::kColumnCount; ++c) row[c] = catalogue_.Cell(c, number);
  }

  // Each column is closed up in one pass: the rows after a deleted one move up, the trailing row
  // with them, and the records from the first deleted one on take their new numbers. The
  // identities move with their rows.
  const int rows = catalogue_.RowCount();
  // Example: RowCount 6 (records 1 to 4, trailing row 5), deleting {2, 3}. closeUp moves row 4 to
  // 2 and row 5 to 3, kept is 4, and rows 4 and 5 are cleared.
  const int kept = rows - static_cast<int>(numbers.size());
  const auto closeUp = [&](auto& cells) {
    std::size_t next = 0;
    int out = numbers.front();
    for (int row = numbers.front(); row < rows; ++row) {
      if (next < numbers.size() && numbers[next] == row) {
        ++next;
        continue;
      }
      cells[out++] = std::move(cells[row]);
    }
  };
  for (int number : numbers) step.ids.push_back(catalogue_.IdOf(number));
  // The identities first, so that whoever the columns' signals wake finds them in place.
  catalogue_.EditIds([&](std::vector<RecordId>& ids) {
    closeUp(ids);
    ids.resize(static_cast<std::size_t>(kept));
  });
  for (int c = 0; c < Catalogue::kColumnCount; ++c) {
    catalogue_.EditColumn(c, [&](std::vector<std::string>& cells) {
      closeUp(cells);
      for (int row = kept; row < rows; ++row) cells[row].clear();
      // Renumbers the rows from the first deleted one up to the last record, kept - 2; the
      // trailing row is left as moved. In the example only row 2 becomes "2".
      if (c == Catalogue::kIndex) {
        for (int row = numbers.front(); row < kept - 1; ++row) cells[row] = std::to_string(row);
      }
    });
  }
  catalogue_.SetRowCount(kept);
  catalogue_.SetCountText(CountTextWith(catalogue_.CountText(), kept - 2));
  Push(std::move(step));
  // Listeners get the numbers from before the deletion; changed_ went out already from Push.
  deleted_.emit(numbers);
  Save();
}

bool RecordEdits::Undo() {
  if (steps_.empty()) return false;
  Step step = std::move(steps_.back());
  steps_.pop_back();
  if (step.deleted.empty()) {
    // Reverse order of recording.
    for (auto it = step.cells.rbegin(); it != step.cells.rend(); ++it) {
      if (!Records(catalogue_).Has(it->number)) continue;  // only a reload could take it away
      catalogue_.SetCell(it->column, it->number, std::move(it->bytes));
    }
  } else {
    Restore(step);
  }
  changed_.emit();
  Save();
  return true;
}

void RecordEdits::Restore(Step& step) {
  const std::vector<int>& numbers = step.deleted;
  const int rows = catalogue_.RowCount();
  const int added = static_cast<int>(numbers.size());
  // Records added since keep their order after the restored ones.
  if (numbers.back() > rows - 2 + added) {
    // The highest restored number must be a record once the rows are back. With 2 records now and
    // {2, 3} restored there will be 4, so 3 fits.
    throw std::runtime_error("Удалённые записи уже не вернуть на их места");
  }
  catalogue_.SetRowCount(rows + added);
  // From the bottom up: each row moves down by the restored rows above it.
  const auto openUp = [&](auto& cells, auto&& restored) {
    // `row` walks the grown grid down while `from` walks the current rows; a restored number takes
    // its saved content, any other row the next current one. With RowCount 4 and {2, 3}: row 5
    // gets row 3, row 4 gets row 2, rows 3 and 2 the saved ones.
    int from = rows - 1;
    int back = added - 1;
    for (int row = rows + added - 1; row >= numbers.front(); --row) {
      if (back >= 0 && numbers[back] == row) {
        cells[row] = restored(back);
        --back;
      } else {
        cells[row] = std::move(cells[from--]);
      }
    }
  };
  // Delete stores one identity per deleted number, so its steps pass.
  if (step.ids.size() == numbers.size()) {
    catalogue_.EditIds(
        [&](std::vector<RecordId>& ids) { openUp(ids, [&](int back) { return step.ids[back]; }); });
  }
  for (int c = 0; c < Catalogue::kColumnCount; ++c) {
    catalogue_.EditColumn(c, [&](std::vector<std::string>& cells) {
      openUp(cells, [&](int back) { return std::move(step.rows[back][c]); });
      if (c == Catalogue::kIndex) {
        std::size_t next = 0;
        // Restored rows keep their saved index cell, which is their number again; only the others
        // are renumbered.
        for (int row = numbers.front(); row < rows + added - 1; ++row) {
          if (next < numbers.size() && numbers[next] == row) {
            ++next;
          } else {
            cells[row] = std::to_string(row);
          }
        }
      }
    });
  }
  const int records = rows + added - 2;
  catalogue_.SetCountText(CountTextWith(catalogue_.CountText(), records));
  restored_.emit(numbers);
}

std::string RecordEdits::UndoName() const { return steps_.empty() ? "" : steps_.back().name; }

void RecordEdits::Push(Step step) {
  steps_.push_back(std::move(step));
  // Past kUndoSteps the oldest step is dropped; changed_ goes out before the caller saves.
  if (steps_.size() > kUndoSteps) steps_.pop_front();
  changed_.emit();
}

void RecordEdits::Save() { store_.SaveCatalogue(catalogue_); }

}  // namespace tarvik
