/*
 * Tests RecordEdits, which edits, deletes and redates catalogue records and saves each change to
 * the catalogue files at once, keeping an undo step for it. Each test starts from five records
 * that WriteSites puts on disk and the fixture loads into `grid`. The test then compares every
 * catalogue file with what a fresh write of the expected records gives. Undo is checked by winding
 * back to the `original` snapshot. Refusals and failed saves must leave both the files and the
 * undo history as they were.
 */
#include "catalogue/RecordEdits.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/RegistrationDate.h"
#include "tests/support/TempDir.h"
#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

using Files = std::map<std::string, std::string>;

// A record as the user would have put it in (UTF-8); `date` empty means pending.
struct Site {
  // `date` and `link` are put in after Add, so only `url`, `type` and `notes` pass through Add
  // itself.
  std::string url, type, notes, date, link;
};

// Reads each of CatalogueStore::kFileNames, so a comparison covers every file a save writes, not
// just one.
Files ReadAll(const test::TempDir& dir) {
  Files files;
  for (const char* name : CatalogueStore::kFileNames) files[name] = dir.Read(name);
  return files;
}

// The files of a catalogue holding `sites` as records 1, 2 ..., written by Add and a save and then
// loaded and saved once more, as a run that starts on them and closes leaves them.
void WriteSites(const test::TempDir& dir, const std::vector<Site>& sites) {
  // The store is set up on a new grid before any Add, so the records go into a grid shaped as the
  // store expects.
  CatalogueStore store(dir.Path());
  Catalogue grid;
  store.SetupGrid(grid);
  for (const Site& s : sites) {
    CatalogueEntry::Add(grid, s.url, s.type, s.notes);
    // Row 0 is the header and the last row is the trailing row, so the record just added sits at
    // RowCount() - 2; after the first Add that is 3 - 2 = 1.
    const int n = grid.RowCount() - 2;
    // An empty `date` leaves the cell as Add left it, which is how a pending record is given.
    if (!s.date.empty()) grid.SetCell(Catalogue::kDate, n, AnsiCodec::FromUtf8(s.date));
    grid.SetCell(Catalogue::kAnswer, n, AnsiCodec::FromUtf8(s.link));
  }
  store.SaveCatalogue(grid);
  Catalogue loaded;
  store.LoadCatalogue(loaded);
  store.SaveCatalogue(loaded);
}

// Builds the files in a separate temporary folder, so a test compares its edited folder with a
// clean write of the records it expects to be left.
Files Expected(const std::vector<Site>& sites) {
  test::TempDir dir;
  WriteSites(dir, sites);
  return ReadAll(dir);
}

// Record 2 is dated and record 4 holds two spaces (the declined marker); the rest are pending,
// which lets the date tests see each kind change.
const std::vector<Site> kFive = {
    {"http://one.ru/add", "каталог", "первый", "", ""},
    {"http://two.ru/", "поисковик", "", "01.02.2024", "да"},
    {"http://three.ru/", "каталог", "третий", "", ""},
    {"http://four.ru/", "рейтинг(счетчик)", "", "  ", ""},
    {"http://five.ru/", "каталог", "пятый", "", "нет"},
};

class RecordEditsTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so `store` and `edits` exist before WriteSites fills
  // the folder and the grid is loaded; `original` is read last, after the load.
  RecordEditsTest() : store(dir.Path()), edits(grid, store) {
    WriteSites(dir, kFive);
    store.SetupGrid(grid);
    store.LoadCatalogue(grid);
    original = ReadAll(dir);
  }

  test::TempDir dir;
  CatalogueStore store;
  Catalogue grid;
  RecordEdits edits;
  Files original;
};

// Each accepted Edit returns true and is already in the files before any explicit save, which the
// comparison at the end of the typing checks.
TEST_F(RecordEditsTest, TypedCellsAreSavedAtOnceAndUndoneStepByStep) {
  EXPECT_TRUE(edits.Edit(3, Catalogue::kUrl, "http://третий.рф/добавить"));
  EXPECT_TRUE(edits.Edit(3, Catalogue::kNotes, "строка\nвторая"));
  EXPECT_TRUE(edits.Edit(1, Catalogue::kType, "свой тип"));
  EXPECT_TRUE(edits.Edit(5, Catalogue::kAnswer, "да, 3 ссылки"));
  // The same text again is no change: no save, no undo step.
  EXPECT_FALSE(edits.Edit(1, Catalogue::kType, "свой тип"));

  std::vector<Site> sites = kFive;
  sites[2].url = "http://третий.рф/добавить";
  // The line break typed into the notes is saved as a single space.
  sites[2].notes = "строка вторая";
  sites[0].type = "свой тип";
  sites[4].link = "да, 3 ссылки";
  EXPECT_EQ(ReadAll(dir), Expected(sites));

  EXPECT_EQ(edits.UndoName(), "изменение ячейки «Ссылку поставили?» записи 5");
  // Four accepted edits give exactly four steps; the repeated edit added none, so a fifth Undo
  // finds nothing and returns false.
  for (int step = 0; step < 4; ++step) ASSERT_TRUE(edits.Undo());
  EXPECT_FALSE(edits.Undo());
  EXPECT_EQ(ReadAll(dir), original);
}

TEST_F(RecordEditsTest, DeletionRenumbersTheRestAndUndoPutsTheRecordsBack) {
  std::vector<int> told;
  edits.signal_deleted().connect([&](const std::vector<int>& numbers) { told = numbers; });
  std::vector<int> restored;
  edits.signal_restored().connect([&](const std::vector<int>& numbers) { restored = numbers; });

  edits.Edit(5, Catalogue::kNotes, "исправлено");
  // Numbers are given out of order and with a repeat; the signal reports them once each and
  // sorted, {2, 4}, and 5 rows remain: three records plus the header and the trailing row.
  edits.Delete({4, 2, 4});
  EXPECT_EQ(told, (std::vector<int>{2, 4}));
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.CountText(), "3\r\n");
  std::vector<Site> left = {kFive[0], kFive[2], kFive[4]};
  left[2].notes = "исправлено";
  // The note edited on record 5 moves with it to number 3 after two records above it go.
  EXPECT_EQ(ReadAll(dir), Expected(left));

  edits.Delete({1});
  EXPECT_EQ(ReadAll(dir), Expected({left[1], left[2]}));
  EXPECT_EQ(edits.UndoName(), "удаление 1 записи");

  // Undo works newest first: the single deletion comes back first and reports {1}, then the pair
  // {2, 4}, and the third step reverts the note edit.
  ASSERT_TRUE(edits.Undo());
  EXPECT_EQ(restored, std::vector<int>{1});
  EXPECT_EQ(ReadAll(dir), Expected(left));
  ASSERT_TRUE(edits.Undo());
  EXPECT_EQ(restored, (std::vector<int>{2, 4}));
  ASSERT_TRUE(edits.Undo());
  EXPECT_EQ(ReadAll(dir), original);
}

// After records 1 and 5 go, the new site is row 4; Undo must put 1 and 5 back at their old numbers
// and push the new site to 6, giving 6 records plus 2 rows, with every index renumbered 1 to 6.
TEST_F(RecordEditsTest, RecordsAddedAfterADeletionStayBelowTheRestoredOnes) {
  edits.Delete({1, 5});
  CatalogueEntry::Add(grid, "http://six.ru/", "каталог", "");
  store.SaveCatalogue(grid);
  ASSERT_TRUE(edits.Undo());
  ASSERT_EQ(grid.RowCount(), 8);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(grid.Cell(Catalogue::kIndex, n), std::to_string(n));
  EXPECT_EQ(grid.Cell(Catalogue::kUrl, 1), "http://one.ru/add");
  EXPECT_EQ(grid.Cell(Catalogue::kUrl, 5), "http://five.ru/");
  EXPECT_EQ(grid.Cell(Catalogue::kUrl, 6), "http://six.ru/");
  EXPECT_EQ(grid.CountText(), "6\r\n");
}

// Collects identities for the record rows only, 1 to RowCount() - 2, skipping the header and the
// trailing row.
std::vector<RecordId> IdsOf(const Catalogue& grid) {
  std::vector<RecordId> ids;
  for (int n = 1; n <= grid.RowCount() - 2; ++n) ids.push_back(grid.IdOf(n));
  return ids;
}

// What is kept beside the files (answers, findings) names a record by its identity: it must go
// with the record through deletions, undo and a restart, and never pass to another record.
TEST_F(RecordEditsTest, EachRecordKeepsItsIdentityThroughDeletionUndoAndARestart) {
  // A folder of an earlier version: each record is known by its number.
  EXPECT_EQ(IdsOf(grid), (std::vector<RecordId>{1, 2, 3, 4, 5}));
  edits.Delete({2, 4});
  EXPECT_EQ(IdsOf(grid), (std::vector<RecordId>{1, 3, 5}));
  EXPECT_EQ(grid.RowOf(5), 3);
  // An identity no longer in the grid gives row 0, the header, which is never a record.
  EXPECT_EQ(grid.RowOf(4), 0);
  CatalogueEntry::Add(grid, "http://six.ru/", "каталог", "");
  const RecordId six = grid.IdOf(4);
  // The new record must not reuse any identity that was deleted or lies past the remaining ones,
  // 2, 4 or 5.
  for (RecordId gone : {2, 4, 5}) EXPECT_NE(six, gone);
  store.SaveCatalogue(grid);
  ASSERT_TRUE(edits.Undo());
  EXPECT_EQ(IdsOf(grid), (std::vector<RecordId>{1, 2, 3, 4, 5, six}));

  // A catalogue loaded from the saved files gives the same identities, so they are kept in the
  // files and not only in memory.
  Catalogue restarted;
  store.LoadCatalogue(restarted);
  EXPECT_EQ(IdsOf(restarted), IdsOf(grid));
  EXPECT_EQ(restarted.RowOf(six), 6);
  // The last record deleted and a new one added: the new one does not take the old identity,
  // not even after another restart in between.
  RecordEdits again(restarted, store);
  // The newest record is deleted and the folder is read again before the next Add; its identity
  // must still never be given out again.
  again.Delete({6});
  Catalogue third;
  store.LoadCatalogue(third);
  CatalogueEntry::Add(third, "http://seven.ru/", "каталог", "");
  EXPECT_GT(third.IdOf(6), six);
}

TEST_F(RecordEditsTest, DatesSetBackToPendingOrToTodayAreOneStepForAllRecords) {
  // Records 2 and 4 become pending in one step, though one was dated and the other declined.
  edits.SetPending({2, 4});
  std::vector<Site> sites = kFive;
  sites[1].date = "";
  sites[3].date = "";
  EXPECT_EQ(ReadAll(dir), Expected(sites));

  // Both records get today's date cell, and record 3, already pending, is left as it was.
  edits.MarkDoneToday({1, 2});
  EXPECT_EQ(grid.Cell(Catalogue::kDate, 1), RegistrationDate::TodayCell());
  EXPECT_EQ(grid.Cell(Catalogue::kDate, 2), RegistrationDate::TodayCell());
  EXPECT_EQ(grid.Cell(Catalogue::kDate, 3), Catalogue::kPending);

  // Each call covered several records yet undoes as one step, so two Undo calls lead back to the
  // original.
  ASSERT_TRUE(edits.Undo());
  EXPECT_EQ(ReadAll(dir), Expected(sites));
  ASSERT_TRUE(edits.Undo());
  EXPECT_EQ(ReadAll(dir), original);
}

// `name` becomes the suffix of each instantiated test; `message` must match the thrown text
// exactly.
struct Refusal {
  const char* name;
  int number;
  int column;
  std::string text;
  std::string message;
};

class RecordEditsRefusal : public RecordEditsTest, public ::testing::WithParamInterface<Refusal> {};

// A refused Edit must throw std::runtime_error, write nothing and leave no undo step.
TEST_P(RecordEditsRefusal, ChangesNothingAndSaysWhy) {
  const Refusal& r = GetParam();
  try {
    edits.Edit(r.number, r.column, r.text);
    FAIL() << "accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), r.message);
  }
  EXPECT_EQ(ReadAll(dir), original);
  EXPECT_FALSE(edits.CanUndo());
}

// The cases are an address of spaces only, an address that is just the bare prefix once trimmed, a
// character the catalogue's ANSI encoding cannot hold, and a record number past the five that
// exist.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordEditsRefusal,
    ::testing::Values(
        Refusal{"EmptyAddress", 2, Catalogue::kUrl, "  ",
                "Поле «Адрес (URL)» пустое: впишите адрес сайта; ничего не сохранено"},
        Refusal{"BarePrefix", 2, Catalogue::kUrl, " http://www. ",
                "В поле «Адрес (URL)» только «http://www.»: допишите адрес сайта; ничего не "
                "сохранено"},
        Refusal{"Unencodable", 1, Catalogue::kNotes, "日本",
                "Символ «日» нельзя сохранить в каталоге (поле «Заметки»)"},
        Refusal{"NoSuchRecord", 6, Catalogue::kType, "каталог",
                "Записи 6 в каталоге нет; ничего не изменено"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordEditsTest, AFailedSaveKeepsTheChangeForTheNextSaveAndForUndo) {
  // A read-only notes file makes the save inside Delete fail; the row is still gone from the grid
  // (4 records plus 2 rows), while the file keeps its old contents.
  chmod(dir.File("zamet.rtf").c_str(), 0444);
  EXPECT_THROW(edits.Delete({3}), std::runtime_error);
  EXPECT_EQ(grid.RowCount(), 6);
  EXPECT_EQ(dir.Read("zamet.rtf"), original["zamet.rtf"]);
  chmod(dir.File("zamet.rtf").c_str(), 0644);
  // With write access back, Undo saves again and brings every file back to the original.
  ASSERT_TRUE(edits.Undo());
  EXPECT_EQ(ReadAll(dir), original);
}

// kUndoSteps + 1 edits are made, and only the newest kUndoSteps can be undone. The oldest step,
// from the original note to "заметка 0", is dropped, so the note stops at "заметка 0".
TEST_F(RecordEditsTest, OnlyTheNewestStepsAreKept) {
  for (std::size_t i = 0; i <= RecordEdits::kUndoSteps; ++i)
    edits.Edit(1, Catalogue::kNotes, "заметка " + std::to_string(i));
  std::size_t undone = 0;
  while (edits.Undo()) ++undone;
  EXPECT_EQ(undone, RecordEdits::kUndoSteps);
  EXPECT_EQ(AnsiCodec::ToUtf8(grid.Cell(Catalogue::kNotes, 1)), "заметка 0");
}

}  // namespace
}  // namespace tarvik
