#include "catalogue/RowStates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/RecordEdits.h"
#include "catalogue/Records.h"
#include "tests/support/TempDir.h"

namespace tarvik {
namespace {

using State = RowStates::State;
using Kind = AnswerLog::Kind;

AnswerLog::Entry Answer(int number, Kind kind) {
  AnswerLog::Entry entry;
  entry.when = "2026-12-01T10:00:00";
  entry.number = number;
  entry.address = "http://site" + std::to_string(number) + ".ru";
  entry.kind = kind;
  return entry;
}

TEST(RowStates, TheDateCellAndTheLastAnswerTellTheState) {
  Catalogue grid;
  for (int n = 1; n <= 5; ++n)
    CatalogueEntry::Add(grid, "http://site" + std::to_string(n) + ".ru", "каталог", "");
  grid.SetCell(Catalogue::kDate, 2, Catalogue::kDeclined);
  for (int n : {3, 4, 5}) grid.SetCell(Catalogue::kDate, n, "01.12.2026");
  RowStates states(grid);
  // 3: «не буду» after an earlier «нет»; 4: «да» after an earlier «не буду»; 1: «не буду» but
  // set back to pending since; 5: done with no answer in the log (marked by hand, or an older
  // version).
  states.Load({Answer(3, Kind::kPostponed), Answer(3, Kind::kRefused), Answer(4, Kind::kRefused),
               Answer(4, Kind::kRegistered), Answer(1, Kind::kRefused),
               Answer(900, Kind::kRefused)});
  const std::vector<State> expected = {State::kPending, State::kPending,    State::kPostponed,
                                       State::kRefused, State::kRegistered, State::kRegistered,
                                       State::kPending};
  for (int row = 0; row < grid.RowCount(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(states.Of(row), expected[row]);
  }
  EXPECT_EQ(states.Of(-1), State::kPending);
  EXPECT_EQ(states.Of(grid.RowCount()), State::kPending);

  // A walk's answer given since counts at once.
  states.Answered(5, Kind::kRefused);
  EXPECT_EQ(states.Of(5), State::kRefused);
  states.Answered(3, Kind::kRegistered);
  EXPECT_EQ(states.Of(3), State::kRegistered);
  // A reading of the log starts over.
  states.Load({});
  EXPECT_EQ(states.Of(5), State::kRegistered);
}

// The answer belongs to the record, not to its place: a deletion above it moves the «не буду» up
// with it, and the record that takes its old number does not inherit it.
TEST(RowStates, AnAnswerFollowsItsRecordWhenRecordsAboveItGo) {
  test::TempDir dir;
  CatalogueStore store(dir.Path());
  Catalogue grid;
  for (int n = 1; n <= 4; ++n) {
    CatalogueEntry::Add(grid, "http://site" + std::to_string(n) + ".ru", "каталог", "");
    grid.SetCell(Catalogue::kDate, n, "01.12.2026");
  }
  RowStates states(grid);
  states.Load({Answer(3, Kind::kRefused)});
  EXPECT_EQ(states.Of(3), State::kRefused);
  RecordEdits edits(grid, store);
  edits.Delete({1});
  EXPECT_EQ(grid.Cell(Catalogue::kUrl, 2), "http://site3.ru");
  EXPECT_EQ(states.Of(2), State::kRefused);
  EXPECT_EQ(states.Of(3), State::kRegistered);
  ASSERT_TRUE(edits.Undo());
  EXPECT_EQ(states.Of(3), State::kRefused);
  EXPECT_EQ(states.Of(4), State::kRegistered);
}

TEST(RowStates, OnlyAPendingRecordShowsThatItsSiteDidNotAnswer) {
  Catalogue grid;
  for (int n = 1; n <= 4; ++n)
    CatalogueEntry::Add(grid, "http://site" + std::to_string(n) + ".ru", "каталог", "");
  grid.SetCell(Catalogue::kDate, 2, Catalogue::kDeclined);
  grid.SetCell(Catalogue::kDate, 3, "01.12.2026");
  RowStates states(grid);
  // 5 is the trailing row, 900 no record: neither has a state to show.
  states.MarkUnreachable({1, 2, 3, 5, 900});
  const std::vector<State> expected = {State::kPending,    State::kUnreachable, State::kPostponed,
                                       State::kRegistered, State::kPending,     State::kPending};
  for (int row = 0; row < grid.RowCount(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(states.Of(row), expected[row]);
  }
  EXPECT_EQ(states.Of(900), State::kPending);
  // Reading the log again keeps the check's findings; a later check replaces them.
  states.Load({Answer(1, Kind::kRefused)});
  EXPECT_EQ(states.Of(1), State::kUnreachable);
  states.MarkUnreachable({4});
  EXPECT_EQ(states.Of(1), State::kPending);
  EXPECT_EQ(states.Of(4), State::kUnreachable);
  // Once the record is dealt with, its answer counts, not the dead site.
  grid.SetCell(Catalogue::kDate, 4, "02.12.2026");
  EXPECT_EQ(states.Of(4), State::kRegistered);
}

TEST(RowStates, WordsAreTheOnesTheGridShows) {
  EXPECT_STREQ(RowStates::Word(State::kPending), "ожидает");
  EXPECT_STREQ(RowStates::Word(State::kPostponed), "отложен");
  EXPECT_STREQ(RowStates::Word(State::kRegistered), "зарегистрирован");
  EXPECT_STREQ(RowStates::Word(State::kRefused), "не буду");
  EXPECT_STREQ(RowStates::Word(State::kUnreachable), "недоступен");
  // The word alone does not say that the record still waits, nor why.
  const std::string unreachable = RowStates::Description(State::kUnreachable);
  EXPECT_NE(unreachable.find("не ответил"), std::string::npos);
  EXPECT_NE(unreachable.find("не пройден"), std::string::npos);
  EXPECT_STREQ(RowStates::Description(State::kPending), "");
}

}  // namespace
}  // namespace tarvik
