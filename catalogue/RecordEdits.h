#pragma once

#include <sigc++/signal.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueStore.h"

namespace tarvik {

// The user's corrections of records already in the grid: a typed cell, a record set back to
// pending or marked done, records deleted. Each change is saved at once through the store, as an
// Add is, and can be undone, several steps back, also after it was saved. Knows no widget.
//
// A refused change (a text the files cannot hold, a number that is no record) throws
// std::runtime_error with the message for the user and changes nothing. A save that fails throws
// too, after the grid has changed; the change can still be undone and the next save writes it.
class RecordEdits {
 public:
  // Steps kept for undo; the oldest goes first.
  static constexpr std::size_t kUndoSteps = 200;

  RecordEdits(Catalogue& catalogue, CatalogueStore& store);
  RecordEdits(const RecordEdits&) = delete;
  RecordEdits& operator=(const RecordEdits&) = delete;

  // Whether the user types the column's cells: the address, the type, the notes and the link
  // column. The number and the date follow from the record's place and the walk.
  static bool Typed(int column);

  // A typed cell of record `number` becomes `utf8` (line breaks become spaces). The address passes
  // Add's checks. False when the cell holds that text already: nothing to save or undo.
  bool Edit(int number, int column, const std::string& utf8);

  // The records' date cells become the pending marker, or today's date; one undo step for all.
  void SetPending(const std::vector<int>& numbers);
  void MarkDoneToday(const std::vector<int>& numbers);

  // Deletes the records (any order, repeats ignored). The records after them move up and take
  // their new numbers, and the count follows. One undo step.
  void Delete(std::vector<int> numbers);

  bool CanUndo() const { return !steps_.empty(); }
  // Undoes the last step still kept and saves; false when there is none.
  bool Undo();
  // What Undo would undo, for the menu and the status text ("удаление 2 записей").
  std::string UndoName() const;

  // Told after records left the grid: their numbers before the deletion, ascending.
  sigc::signal<void(const std::vector<int>&)>& signal_deleted() { return deleted_; }
  // Told after an undo put deleted records back: their numbers now, ascending.
  sigc::signal<void(const std::vector<int>&)>& signal_restored() { return restored_; }
  // Told after every change and every undo (whether undo is possible may have changed).
  sigc::signal<void()>& signal_changed() { return changed_; }

 private:
  struct CellBefore {
    int number;
    int column;
    std::string bytes;
  };
  struct Step {
    std::string name;
    std::vector<CellBefore> cells;  // a change of cells
    std::vector<int> deleted;       // a deletion: the numbers, ascending
    std::vector<std::array<std::string, Catalogue::kColumnCount>> rows;
    std::vector<RecordId> ids;  // the deleted records' identities, which an undo gives back
  };

  void CheckRecord(int number) const;
  void SetDates(const std::vector<int>& numbers, const std::string& cell, std::string name);
  void Push(Step step);
  void Restore(Step& step);
  void Save();

  Catalogue& catalogue_;
  CatalogueStore& store_;
  std::deque<Step> steps_;
  sigc::signal<void(const std::vector<int>&)> deleted_;
  sigc::signal<void(const std::vector<int>&)> restored_;
  sigc::signal<void()> changed_;
};

}  // namespace tarvik
