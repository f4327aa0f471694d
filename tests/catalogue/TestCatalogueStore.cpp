/*
 * Exercises CatalogueStore, which keeps a Catalogue in one directory as one file per column, a
 * count file and a record-ids file, and loads them back. The fixture gives each test a temporary
 * directory, a grid prepared by SetupGrid and a store over that directory. Snapshot reads every
 * top-level regular file, so a test can compare the whole directory before and after an operation.
 * The tests pin the byte layout and the load rules for lines, counts and ids. They check that
 * failed or stopped saves leave the old files, that a journal lets a load finish interrupted
 * renames, and how symbolic links and special files are handled. They also cover the single backup
 * taken before the first save over files a load could not fully hold.
 */
#include "catalogue/CatalogueStore.h"

#include <gtest/gtest.h>
#include <sigc++/connection.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueEntry.h"
#include "tests/support/AsOrdinaryUser.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "text/AnsiCodec.h"

namespace fs = std::filesystem;

namespace tarvik {
namespace {

// File names indexed by column number. The last entry, count.rtf, holds the record count and is
// not a column, so loops up to Catalogue::kColumnCount leave it out.
const std::vector<std::string> kNames = {"index.rtf", "url.rtf",   "type.rtf", "zamet.rtf",
                                         "date.rtf",  "otvet.rtf", "count.rtf"};
// Headers in UTF-8. Header converts one with AnsiCodec::FromUtf8 to get the bytes expected on disk
// and in row 0.
const char* const kHeadersUtf8[] = {"№",       "Адрес (URL)",      "Тип",
                                    "Заметки", "Дата регистрации", "Ссылку поставили?"};

std::string Header(int column) { return AnsiCodec::FromUtf8(kHeadersUtf8[column]); }

// Turns a runtime_error thrown by the action into its message and success into a fixed marker, so
// a failure can be compared as a string. Exceptions of other types pass through.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no failure)";
}

using tarvik::test::AsOrdinaryUser;

class CatalogueStoreTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so dir exists before store is built over its path.
  CatalogueStoreTest() : store(dir.Path()) { store.SetupGrid(grid); }

  // Keys are bare file names, and directories such as backup folders are skipped. Hidden journal
  // and temporary files are included, so leftovers show up in comparisons.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
      if (entry.is_regular_file())
        files[entry.path().filename()] = dir.Read(entry.path().filename());
    }
    return files;
  }

  // A stored catalogue of `records` records, written by the store itself.
  void SaveRecords(int records) {
    for (int i = 0; i < records; ++i)
      CatalogueEntry::Add(grid, "http://site" + std::to_string(i + 1) + ".ru", "каталог",
                          "заметка");
    store.SaveCatalogue(grid);
  }

  // Writes the same bytes to every column file and leaves count.rtf to the caller.
  void WriteAllColumns(const std::string& bytes) const {
    for (int c = 0; c < Catalogue::kColumnCount; ++c) dir.Write(kNames[c], bytes);
  }

  test::TempDir dir;
  Catalogue grid;
  CatalogueStore store;
};

// A load in an empty directory followed by CloseTimeWork still writes every file: each column gets
// its header and one empty line for the trailing row, and count.rtf gets the zero count.
TEST_F(CatalogueStoreTest, NewCatalogueClosedAtOnceGivesHeadersAndOneEmptyLine) {
  store.LoadCatalogue(grid);
  store.CloseTimeWork(grid);

  auto files = Snapshot();
  ASSERT_EQ(files.size(), 8u);  // the seven and the records' identities
  // type.rtf is checked against literal bytes as well as through Header below, so a change in
  // AnsiCodec's output fails here.
  EXPECT_EQ(files["type.rtf"], "\xD2\xE8\xEF\r\n\r\n");
  for (int c = 0; c < Catalogue::kColumnCount; ++c)
    EXPECT_EQ(files[kNames[c]], Header(c) + "\r\n\r\n") << kNames[c];
  EXPECT_EQ(files["count.rtf"], "\x30\r\n");

  // Reloading gives the header row plus the trailing row, whose empty lines read back as one space
  // each.
  Catalogue again;
  CatalogueStore(dir.Path()).LoadCatalogue(again);
  ASSERT_EQ(again.RowCount(), 2);
  for (int c = 0; c < Catalogue::kColumnCount; ++c) {
    EXPECT_EQ(again.Cell(c, 0), Header(c));
    EXPECT_EQ(again.Cell(c, 1), " ");
  }
}

TEST_F(CatalogueStoreTest, OneAddGivesTheDocumentedBytes) {
  CatalogueEntry::Add(grid, "http://", "каталог", "");
  store.SaveCatalogue(grid);

  // Each column file holds its header, one line per record and an empty line for the trailing row.
  // A new record's empty date is written as one space.
  EXPECT_EQ(dir.Read("index.rtf"), "\xB9\r\n\x31\r\n\r\n");
  EXPECT_EQ(dir.Read("date.rtf"), Header(4) + "\r\n \r\n\r\n");
  EXPECT_EQ(dir.Read("url.rtf"), Header(1) + "\r\nhttp://\r\n\r\n");
  EXPECT_EQ(dir.Read("type.rtf"), Header(2) + "\r\n\xEA\xE0\xF2\xE0\xEB\xEE\xE3\r\n\r\n");
  // count.rtf has no header: only the record count and a line end.
  EXPECT_EQ(dir.Read("count.rtf"), "1\r\n");
}

// The same text in every column file, loaded with the given count.
struct LoadCase {
  const char* name;
  // Bytes written to count.rtf.
  std::string count;
  // Bytes written to every column file.
  std::string columnFile;
  std::vector<std::string> cells;  // every row of every column after the load
  std::string savedColumn;         // what the next save writes back
};

TEST_F(CatalogueStoreTest, LoadRulesForLinesAndRows) {
  // The count sets the rows: the header, count records and the trailing row, so two records give
  // four rows. Surplus lines are dropped, and missing lines leave empty cells that save as bare
  // line ends. An empty line that was read comes back as one space.
  const LoadCase cases[] = {
      {"five lines for two records: the fifth is dropped",
       "2\r\n",
       "h\r\na\r\nb\r\nt\r\nx\r\n",
       {"h", "a", "b", "t"},
       "h\r\na\r\nb\r\nt\r\n"},
      {"three lines for three records: rows 3 and 4 stay empty",
       "3\r\n",
       "h\r\na\r\nb\r\n",
       {"h", "a", "b", "", ""},
       "h\r\na\r\nb\r\n\r\n\r\n"},
      {"lone LF and lone CR end lines like CR LF",
       "3\r\n",
       "h\na\rb\r\n\n",
       {"h", "a", "b", " ", ""},
       "h\r\na\r\nb\r\n \r\n\r\n"},
      {"an empty line loads as one space",
       "1\r\n",
       "h\r\n\r\n\r\n",
       {"h", " ", " "},
       "h\r\n \r\n \r\n"},
      {"a last line without a line end counts",
       "1\r\n",
       "h\r\na",
       {"h", "a", ""},
       "h\r\na\r\n\r\n"},
      {"a NUL byte ends the text",
       "1\r\n",
       std::string("h\r\na\0b\r\nc\r\n", 11),
       {"h", "a", ""},
       "h\r\na\r\n\r\n"},
      {"an empty file leaves the whole column empty", "1\r\n", "", {"", "", ""}, "\r\n\r\n\r\n"},
      {"leading spaces and a sign before the count",
       "  +1\r\n",
       "h\r\na\r\n\r\n",
       {"h", "a", " "},
       "h\r\na\r\n \r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir here;
    here.Write("count.rtf", c.count);
    // Every column gets the same text, so every column must load to the same cells.
    for (int col = 0; col < Catalogue::kColumnCount; ++col) here.Write(kNames[col], c.columnFile);
    Catalogue loaded;
    CatalogueStore store(here.Path());
    store.SetupGrid(loaded);
    ASSERT_NO_THROW(store.LoadCatalogue(loaded));
    ASSERT_EQ(loaded.RowCount(), static_cast<int>(c.cells.size()));
    for (int col = 0; col < Catalogue::kColumnCount; ++col)
      EXPECT_EQ(loaded.ColumnCells(col), c.cells);
    store.SaveCatalogue(loaded);
    // Only one column's saved file is checked, since all columns were loaded from the same text.
    EXPECT_EQ(here.Read("zamet.rtf"), c.savedColumn);
  }
}

// The identities are saved with the seven files; a file that does not fit the catalogue (written
// by hand, or left by another program's save of the seven) is told and costs the identities
// only: each record is known by its number, and new records still get identities above the
// file's own "next".
TEST_F(CatalogueStoreTest, RecordIdsThatDoNotFitTheCatalogueFallBackToNumbers) {
  SaveRecords(3);
  // The file holds a tag line and a "next" line, then one id per record in row order.
  EXPECT_EQ(dir.Read("record-ids"), "tarvik record ids\nnext\t5\n1\n2\n3\n");
  struct Case {
    const char* name;
    std::string text;  // empty: no file at all
    bool told;
    RecordId next;  // at least
  } cases[] = {
      {"missing", "", false, 4},
      {"too few", "tarvik record ids\nnext\t90\n7\n8\n", true, 90},
      {"out of order", "tarvik record ids\nnext\t90\n7\n9\n8\n", true, 90},
      {"repeated", "tarvik record ids\nnext\t90\n7\n7\n8\n", true, 90},
      {"beyond next", "tarvik record ids\nnext\t8\n7\n8\n9\n", true, 8},
      {"no last line end", "tarvik record ids\nnext\t90\n7\n8\n9", true, 90},
      {"another file", "1\n2\n3\n", true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(dir.File("record-ids").c_str());
    if (!c.text.empty()) dir.Write("record-ids", c.text);
    std::vector<std::string> notices;
    // Connected only around the load, so notices from other calls are not counted.
    sigc::connection told = store.signal_notice().connect(
        [&](const std::string& message) { notices.push_back(message); });
    Catalogue loaded;
    store.LoadCatalogue(loaded);
    told.disconnect();
    ASSERT_EQ(notices.size(), c.told ? 1u : 0u);
    if (c.told) {
      // The notice must contain the fixed phrase the store uses when records are known by their
      // numbers.
      EXPECT_NE(notices[0].find("по их номерам"), std::string::npos) << notices[0];
    }
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(loaded.IdOf(n), static_cast<RecordId>(n));
    EXPECT_GE(loaded.NextId(), c.next);
  }
  // A good file wins over numbers.
  dir.Write("record-ids", "tarvik record ids\nnext\t90\n7\n8\n9\n");
  Catalogue loaded;
  store.LoadCatalogue(loaded);
  EXPECT_EQ(loaded.RowOf(8), 2);
  CatalogueEntry::Add(loaded, "http://site4.ru", "каталог", "");
  EXPECT_GE(loaded.IdOf(4), 90u);
}

TEST_F(CatalogueStoreTest, CountFileTextBecomesTheMemoText) {
  // The 19 bytes include the NUL and "gone", so the load must stop at the NUL.
  dir.Write("count.rtf", std::string("0\nsecond\rthird\0gone", 19));
  WriteAllColumns("h\r\n\r\n");
  store.LoadCatalogue(grid);
  // Text after the count is kept as memo text: lone LF and lone CR become CR LF, and the NUL ends
  // it. The save then writes that text back unchanged, with no line end added.
  EXPECT_EQ(grid.CountText(), "0\r\nsecond\r\nthird");
  store.SaveCatalogue(grid);
  EXPECT_EQ(dir.Read("count.rtf"), "0\r\nsecond\r\nthird");
}

struct BadCount {
  std::string text;
  std::string message;
};

// A bad count throws a message that quotes its first line. The grid stays as SetupGrid made it, a
// header row and one empty row, and none of the column files' records are loaded.
TEST_F(CatalogueStoreTest, BadCountLoadsNothingAndNamesTheLine) {
  // Only leading spaces and one sign are accepted around digits. Trailing spaces, hex, a spaced
  // sign and values beyond int get the integer message. An int outside 0 to 10000000 gets the
  // range message.
  const BadCount cases[] = {
      {"", "'' is not a valid integer value"},
      {"\r\n", "'' is not a valid integer value"},
      {"5 \r\n", "'5 ' is not a valid integer value"},
      {"abc", "'abc' is not a valid integer value"},
      {"- 5", "'- 5' is not a valid integer value"},
      {"0x10", "'0x10' is not a valid integer value"},
      {"2147483648", "'2147483648' is not a valid integer value"},
      {"99999999999999999999", "'99999999999999999999' is not a valid integer value"},
      {"\xB9\r\n", "'№' is not a valid integer value"},
      {"-1\r\n", "'-1' is not a valid record count (0 to 10000000)"},
      {"10000001", "'10000001' is not a valid record count (0 to 10000000)"},
      {"2147483647", "'2147483647' is not a valid record count (0 to 10000000)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    test::TempDir here;
    here.Write("count.rtf", c.text);
    for (int col = 0; col < Catalogue::kColumnCount; ++col)
      here.Write(kNames[col], "X\r\nrecord\r\n\r\n");
    Catalogue loaded;
    CatalogueStore store(here.Path());
    store.SetupGrid(loaded);
    EXPECT_EQ(MessageOf([&] { store.LoadCatalogue(loaded); }), c.message);
    EXPECT_EQ(loaded.RowCount(), 2);
    EXPECT_EQ(loaded.Cell(0, 0), Header(0));
    // The record row's cell is empty, not a space, because no column line was read.
    EXPECT_EQ(loaded.Cell(1, 1), "");
  }
}

// Columns load in order and the load stops at the first missing file. url.rtf, read before
// type.rtf, already holds its records, with four rows for two records. type.rtf and every later
// column keep only headers and empty cells.
TEST_F(CatalogueStoreTest, MissingColumnFileKeepsEarlierColumnsAndHeadersOfLaterOnes) {
  SaveRecords(2);
  fs::remove(dir.File("type.rtf"));

  Catalogue loaded;
  CatalogueStore again(dir.Path());
  again.SetupGrid(loaded);
  EXPECT_EQ(MessageOf([&] { again.LoadCatalogue(loaded); }), "Cannot open file type.rtf");
  ASSERT_EQ(loaded.RowCount(), 4);
  EXPECT_EQ(loaded.Cell(1, 2), "http://site2.ru");
  for (int c = 2; c < Catalogue::kColumnCount; ++c) {
    EXPECT_EQ(loaded.Cell(c, 0), Header(c));
    EXPECT_EQ(loaded.Cell(c, 1), "");
  }
}

TEST_F(CatalogueStoreTest, UnreadableCountFileLoadsNothing) {
  SaveRecords(1);
  // Others may only search the directory, and count.rtf loses all permissions. Inside the
  // AsOrdinaryUser block the load therefore reaches count.rtf but cannot open it.
  fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::others_exec);
  fs::permissions(dir.File("count.rtf"), fs::perms::none);
  Catalogue loaded;
  CatalogueStore again(dir.Path());
  std::string message;
  {
    AsOrdinaryUser user;
    message = MessageOf([&] { again.LoadCatalogue(loaded); });
  }
  EXPECT_EQ(message, "Cannot open file count.rtf");
  // Nothing is loaded: the memo keeps the zero count and the grid keeps only its two initial rows.
  EXPECT_EQ(loaded.CountText(), "0\r\n");
  EXPECT_EQ(loaded.RowCount(), 2);
}

TEST_F(CatalogueStoreTest, ReadOnlyFileFailsTheSaveAndLeavesAllSevenThenSaveWorks) {
  // index.rtf and count.rtf are the first and last names in kNames, so a refusal at either end of
  // the sequence is tried.
  for (const std::string& name : {std::string("index.rtf"), std::string("count.rtf")}) {
    SCOPED_TRACE(name);
    SaveRecords(1);
    const auto before = Snapshot();
    CatalogueEntry::Add(grid, "http://new.ru", "поисковик", "");
    fs::permissions(dir.File(name), fs::perms::owner_read | fs::perms::group_read);

    // The save throws naming the read-only file, and the directory must match the earlier
    // snapshot, with no file replaced and no temporary left.
    EXPECT_EQ(MessageOf([&] { store.SaveCatalogue(grid); }), "Cannot create file " + name);
    EXPECT_EQ(Snapshot(), before);

    fs::permissions(dir.File(name), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_NO_THROW(store.SaveCatalogue(grid));
    EXPECT_NE(dir.Read("url.rtf").find("http://new.ru\r\n"), std::string::npos);
    // The count written is RowCount less the header and trailing rows.
    EXPECT_EQ(dir.Read("count.rtf"), std::to_string(grid.RowCount() - 2) + "\r\n");
    // A replaced file keeps the permissions it had.
    EXPECT_EQ(fs::status(dir.File(name)).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
  }
}

// A directory in date.rtf's place stops the save when that file is created, before any file is
// replaced. Snapshot skips directories, so only date.rtf's entry differs.
TEST_F(CatalogueStoreTest, UncreatableFileFailsBeforeAnythingIsReplaced) {
  SaveRecords(1);
  const auto before = Snapshot();
  fs::remove(dir.File("date.rtf"));
  fs::create_directory(dir.File("date.rtf"));
  EXPECT_EQ(MessageOf([&] { store.SaveCatalogue(grid); }), "Cannot create file date.rtf");
  auto after = Snapshot();
  auto expected = before;
  expected.erase("date.rtf");
  EXPECT_EQ(after, expected);

  // A store over a missing directory fails on the first file, index.rtf, and does not create the
  // directory.
  CatalogueStore nowhere(dir.File("no-such-dir"));
  EXPECT_EQ(MessageOf([&] { nowhere.SaveCatalogue(grid); }), "Cannot create file index.rtf");
  EXPECT_FALSE(dir.Exists("no-such-dir"));
}

TEST_F(CatalogueStoreTest, WriteErrorLeavesOldFilesAndNoTemporaryFiles) {
  SaveRecords(2);
  const auto before = Snapshot();
  // The 200000-byte note alone exceeds the 100000-byte limit set below.
  CatalogueEntry::Add(grid, "http://big.ru", "каталог", std::string(200000, 'x'));

  // A file size limit makes write() fail with EFBIG, as a full disk fails with ENOSPC.
  const std::string message = [&] {
    // The limit holds only while this object lives inside the lambda, so the checks after it run
    // without it.
    const test::FileSizeLimit limit(100000);
    return MessageOf([&] { store.SaveCatalogue(grid); });
  }();

  EXPECT_EQ(message, "Stream write error");
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(CatalogueStoreTest, AStoppedSaveLeavesTheOldFilesAndNoTemporaryFiles) {
  SaveRecords(2);
  const auto before = Snapshot();
  CatalogueEntry::Add(grid, "http://stopped.ru", "каталог", "");
  // Stopped at the first question (before any file), and at the last (all written and synced).
  for (int answersBeforeStop : {0, Catalogue::kColumnCount}) {
    SCOPED_TRACE(answersBeforeStop);
    int asked = 0;
    // The predicate is asked before each step and answers stop once it has been asked
    // answersBeforeStop times. The save then throws SaveStopped and must leave the directory as it
    // was.
    EXPECT_THROW(store.SaveOffThread(
                     grid, [](const std::string&) {}, [&] { return asked++ >= answersBeforeStop; }),
                 CatalogueStore::SaveStopped);
    EXPECT_EQ(Snapshot(), before);
  }
  // A predicate that never stops lets the same call save the new record.
  store.SaveOffThread(
      grid, [](const std::string&) {}, [] { return false; });
  EXPECT_NE(dir.Read("url.rtf").find("http://stopped.ru"), std::string::npos);
}

TEST_F(CatalogueStoreTest, CloseTimeWorkTurnsDeclinedIntoPendingButSaveKeepsIt) {
  SaveRecords(3);
  grid.SetCell(Catalogue::kDate, 3, Catalogue::kDeclined);
  grid.SetCell(Catalogue::kDate, 2, "01.02.2024");

  CatalogueEntry::Add(grid, "http://4.ru", "каталог", "");
  store.SaveCatalogue(grid);
  // A plain save writes the declined mark of record 3 as it stands; record 4's empty date is one
  // space and the trailing row is empty.
  EXPECT_EQ(dir.Read("date.rtf"), Header(4) + "\r\n \r\n01.02.2024\r\n  \r\n \r\n\r\n");

  // CloseTimeWork saves too, but first turns the declined mark into the pending mark in the grid,
  // so the saved line changes.
  store.CloseTimeWork(grid);
  EXPECT_EQ(dir.Read("date.rtf"), Header(4) + "\r\n \r\n01.02.2024\r\n \r\n \r\n\r\n");
  EXPECT_EQ(grid.Cell(Catalogue::kDate, 3), Catalogue::kPending);
}

// Every byte from 1 to 255 except CR and LF survives save, load and resave in every column. Only
// the trailing row changes, from an empty line to one space, because an empty line loads as a
// space.
TEST_F(CatalogueStoreTest, EveryByteButLineEndsAndNulComesBackUnchanged) {
  std::string all;
  for (int b = 1; b < 256; ++b)
    if (b != '\r' && b != '\n') all += static_cast<char>(b);
  CatalogueEntry::Add(grid, "", "", "");
  for (int c = 0; c < Catalogue::kColumnCount; ++c) grid.SetCell(c, 1, all);
  store.SaveCatalogue(grid);
  const auto saved = Snapshot();

  Catalogue loaded;
  CatalogueStore again(dir.Path());
  again.LoadCatalogue(loaded);
  for (int c = 0; c < Catalogue::kColumnCount; ++c) EXPECT_EQ(loaded.Cell(c, 1), all);
  again.SaveCatalogue(loaded);
  auto resaved = Snapshot();
  // The trailing row comes back as spaces; everything else byte for byte.
  for (int c = 0; c < Catalogue::kColumnCount; ++c)
    EXPECT_EQ(resaved[kNames[c]], Header(c) + "\r\n" + all + "\r\n \r\n");
  EXPECT_EQ(resaved["count.rtf"], saved.at("count.rtf"));
}

// 100000 records load in full: RowCount counts them plus the header and trailing rows, and the
// empty trailing line reads as one space.
TEST_F(CatalogueStoreTest, LargeCatalogueLoadsCompletely) {
  const int records = 100000;
  std::string column = "h\r\n";
  for (int i = 1; i <= records; ++i) column += "http://site" + std::to_string(i) + ".ru\r\n";
  column += "\r\n";
  dir.Write("count.rtf", std::to_string(records) + "\r\n");
  WriteAllColumns(column);
  store.LoadCatalogue(grid);
  ASSERT_EQ(grid.RowCount(), records + 2);
  EXPECT_EQ(grid.Cell(3, records), "http://site100000.ru");
  EXPECT_EQ(grid.Cell(5, records + 1), " ");
  store.SaveCatalogue(grid);
  // The trailing row was read as one space per cell.
  const std::string saved = column.substr(0, column.size() - 2) + " \r\n";
  EXPECT_TRUE(dir.Read("otvet.rtf") == saved);
}

// The load reads each file a piece at a time: wherever its pieces end, a line longer than many
// of them comes whole, and so does every line whose CR is the last byte of a 4 KB block, whether
// an LF follows it as the first byte of the next block or the next line does.
TEST_F(CatalogueStoreTest, LinesAcrossTheLoadsReadsComeWhole) {
  // After the 3-byte header line, this 4092-byte line puts its CR at byte 4095, the last of the
  // first block, and its LF first in the next. Each line added below takes 4096 bytes with its
  // ending, so every CR LF line keeps that alignment.
  std::vector<std::string> lines = {"h", std::string(4092, 'a')};
  std::string column = "h\r\n" + lines[1] + "\r\n";
  for (int i = 0; i < 300; ++i) {
    const bool lf = i % 2 == 0;
    lines.push_back(std::string(lf ? 4094 : 4095, static_cast<char>('b' + i % 20)));
    column += lines.back() + (lf ? "\r\n" : "\r");
  }
  // A 3 MiB line spans many read pieces.
  lines.push_back(std::string(3 << 20, 'z'));
  column += lines.back() + "\r\n";
  // The count excludes the header line.
  dir.Write("count.rtf", std::to_string(lines.size() - 1) + "\r\n");
  WriteAllColumns(column);
  store.LoadCatalogue(grid);
  lines.push_back("");  // the trailing row
  for (int c = 0; c < Catalogue::kColumnCount; ++c) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(grid.ColumnCells(c) == lines);
  }
}

// A save killed after all seven temporary files were written and named in the journal, in the
// middle of its renames: the next load completes it instead of mixing two saves.
TEST_F(CatalogueStoreTest, InterruptedRenamesAreCompletedByTheNextLoad) {
  SaveRecords(1);
  std::string journal;
  for (size_t i = 0; i < kNames.size(); ++i) {
    // Temporaries are named from the target file, in the catalogue directory.
    const std::string temp = "." + kNames[i] + ".tmp-99-1-0";
    // Index 6 is count.rtf, which needs a valid count; the second save has two records.
    dir.Write(temp, i == 6 ? std::string("2\r\n") : "second " + kNames[i] + "\r\n");
    journal += temp + "\n";
  }
  dir.Write(".catalogue-save", journal);
  // The first three renames are done by hand, as if the save died after them.
  for (int i = 0; i < 3; ++i)
    fs::rename(dir.File("." + kNames[i] + ".tmp-99-1-0"), dir.File(kNames[i]));
  // This temporary is not in the journal, so the load must remove it on its own, as the file count
  // of eight below requires.
  dir.Write(".url.rtf.tmp-77-1-0", "left by a save killed before its journal");

  Catalogue loaded;
  CatalogueStore(dir.Path()).LoadCatalogue(loaded);
  auto files = Snapshot();
  ASSERT_EQ(files.size(), 8u) << "journal or temporary files left";
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(files[kNames[i]], "second " + kNames[i] + "\r\n");
  EXPECT_EQ(files["count.rtf"], "2\r\n");
  // Cell (4, 0) is the first line of date.rtf, so the grid was loaded from the completed files.
  EXPECT_EQ(loaded.Cell(4, 0), "second date.rtf");

  // A journal naming files this store does not make renames nothing.
  store.SaveCatalogue(grid);
  const auto saved = Snapshot();
  dir.Write("elsewhere", "x");
  // The journal names a foreign file, a path leading out of the directory and bare letters.
  // Nothing is renamed, and the foreign file stays.
  dir.Write(".catalogue-save", "elsewhere\n../a\nb\nc\nd\ne\nf\n");
  CatalogueStore(dir.Path()).LoadCatalogue(loaded);
  files = Snapshot();
  files.erase("elsewhere");
  files.erase(".catalogue-save");
  EXPECT_EQ(files, saved);
  EXPECT_TRUE(dir.Exists("elsewhere"));
}

// A catalogue file kept elsewhere through a symbolic link stays a link: the file it points to
// gets the new content, and an interrupted save is completed there too.
TEST_F(CatalogueStoreTest, LinkedFilesKeepTheirLinks) {
  test::TempDir elsewhere;
  SaveRecords(1);
  fs::rename(dir.File("url.rtf"), elsewhere.File("addresses.txt"));
  fs::create_symlink(elsewhere.File("addresses.txt"), dir.File("url.rtf"));
  fs::create_directory(elsewhere.File("sub"));
  fs::rename(dir.File("count.rtf"), elsewhere.File("sub/count.rtf"));
  // count.rtf links by a relative path through the parent directory, while url.rtf links by an
  // absolute one.
  fs::create_symlink("../" + fs::path(elsewhere.Path()).filename().string() + "/sub/count.rtf",
                     dir.File("count.rtf"));

  Catalogue loaded;
  CatalogueStore again(dir.Path());
  again.SetupGrid(loaded);
  again.LoadCatalogue(loaded);
  CatalogueEntry::Add(loaded, "http://second.ru", "каталог", "");
  again.SaveCatalogue(loaded);
  EXPECT_TRUE(fs::is_symlink(dir.File("url.rtf")));
  EXPECT_TRUE(fs::is_symlink(dir.File("count.rtf")));
  EXPECT_EQ(elsewhere.Read("addresses.txt"),
            Header(1) + "\r\nhttp://site1.ru\r\nhttp://second.ru\r\n\r\n");
  EXPECT_EQ(elsewhere.Read("sub/count.rtf"), "2\r\n");

  // A save killed during its renames, with the linked file's copy beside its target.
  std::string journal;
  for (size_t i = 0; i < kNames.size(); ++i) {
    // The temporaries of the linked files sit beside their link targets and are named after those
    // targets; the others sit in the catalogue directory. The journal lists bare names only.
    const std::string temp = "." + (i == 1 ? std::string("addresses.txt") : kNames[i]) + ".tmp-9";
    const std::string bytes = i == 6 ? std::string("2\r\n") : "third " + kNames[i] + "\r\n";
    if (i == 1) {
      elsewhere.Write(temp, bytes);
    } else if (i == 6) {
      elsewhere.Write("sub/" + temp, bytes);
    } else {
      dir.Write(temp, bytes);
    }
    journal += temp + "\n";
  }
  dir.Write(".catalogue-save", journal);
  Catalogue third;
  CatalogueStore(dir.Path()).LoadCatalogue(third);
  // Row 0 comes from the first line of each completed file, here the linked url.rtf's new target
  // content.
  EXPECT_EQ(third.Cell(1, 0), "third url.rtf");
  EXPECT_EQ(third.Cell(0, 0), "third index.rtf");
  EXPECT_TRUE(fs::is_symlink(dir.File("url.rtf")));
  EXPECT_EQ(elsewhere.Read("addresses.txt"), "third url.rtf\r\n");
  EXPECT_FALSE(dir.Exists(".catalogue-save"));
  EXPECT_EQ(Snapshot().size(), 8u) << "temporary files left";
}

// A FIFO or a device in place of a catalogue file is refused at once; opening it would wait for
// a writer for ever.
TEST_F(CatalogueStoreTest, FileThatIsNoRegularFileIsRefusedAtOnce) {
  for (const std::string& name :
       {std::string("index.rtf"), std::string("count.rtf"), std::string("otvet.rtf")}) {
    SCOPED_TRACE(name);
    SaveRecords(1);
    fs::remove(dir.File(name));
    // A FIFO replaces the file, and the load must fail on it, not block.
    ASSERT_EQ(::mkfifo(dir.File(name).c_str(), 0600), 0);
    Catalogue loaded;
    CatalogueStore again(dir.Path());
    again.SetupGrid(loaded);
    EXPECT_EQ(MessageOf([&] { again.LoadCatalogue(loaded); }), "Cannot open file " + name);
    fs::remove(dir.File(name));
  }
  SaveRecords(1);
  fs::remove(dir.File("zamet.rtf"));
  // A link to a character device is refused as well.
  fs::create_symlink("/dev/zero", dir.File("zamet.rtf"));
  Catalogue loaded;
  CatalogueStore again(dir.Path());
  EXPECT_EQ(MessageOf([&] { again.LoadCatalogue(loaded); }), "Cannot open file zamet.rtf");
}

// A count that failed to load is not written back: the next start loads without a failure and
// makes no second backup.
TEST_F(CatalogueStoreTest, CountThatFailedToLoadIsNotSavedAgain) {
  for (const char* count : {"many\r\n", "-3\r\n", "10000001\r\nnote\r\n"}) {
    SCOPED_TRACE(count);
    test::TempDir here;
    {
      CatalogueStore first(here.Path());
      Catalogue grid;
      first.SetupGrid(grid);
      CatalogueEntry::Add(grid, "http://one.ru", "каталог", "");
      first.SaveCatalogue(grid);
    }
    here.Write("count.rtf", count);
    // Counts directory entries whose name starts with the backup prefix.
    auto backups = [&] {
      int n = 0;
      for (const auto& entry : fs::directory_iterator(here.Path()))
        n += entry.path().filename().string().rfind("catalogue-backup-", 0) == 0;
      return n;
    };
    // Only the first start's load fails; its CloseTimeWork takes the one backup and writes a valid
    // count. Later starts then load cleanly and take no further backup.
    for (int start = 1; start <= 3; ++start) {
      CatalogueStore run(here.Path());
      Catalogue grid;
      run.SetupGrid(grid);
      const std::string failure = MessageOf([&] { run.LoadCatalogue(grid); });
      EXPECT_EQ(failure == "(no failure)", start > 1) << failure;
      run.CloseTimeWork(grid);
      EXPECT_EQ(backups(), 1);
    }
    const std::string saved = here.Read("count.rtf");
    // The failed load left no records, so the saved count line is zero.
    EXPECT_EQ(saved.substr(0, 3), "0\r\n");
  }
}

// Backups: files on disk that the grid does not fully hold are copied aside before the first
// save overwrites them.
class CatalogueBackupTest : public CatalogueStoreTest {
 protected:
  // Backup folders are directories in dir whose names start with the prefix.
  std::vector<fs::path> Backups() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
      if (entry.is_directory() &&
          entry.path().filename().string().rfind("catalogue-backup-", 0) == 0)
        found.push_back(entry.path());
    return found;
  }

  // Keyed by bare name but read through a path relative to dir, because dir.Read takes names
  // inside dir.
  std::map<std::string, std::string> FilesIn(const fs::path& folder) const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::string rel = fs::relative(entry.path(), dir.Path()).string();
      files[entry.path().filename()] = dir.Read(rel);
    }
    return files;
  }

  // A fresh run over the files in dir; notices are collected.
  void StartRun() {
    run = std::make_unique<CatalogueStore>(dir.Path());
    runGrid = std::make_unique<Catalogue>();
    run->SetupGrid(*runGrid);
    run->signal_notice().connect(
        [this](const std::string& message) { notices.push_back(message); });
  }

  // Replaced by each StartRun. notices keeps collecting across runs until a test clears it.
  std::unique_ptr<CatalogueStore> run;
  std::unique_ptr<Catalogue> runGrid;
  std::vector<std::string> notices;
};

TEST_F(CatalogueBackupTest, FailedLoadsBackUpTheOldFilesOnceBeforeTheFirstSave) {
  struct Damage {
    const char* name;
    std::function<void(const test::TempDir&)> apply;
  };
  const Damage damages[] = {
      {"a column file is missing", [](const test::TempDir& d) { fs::remove(d.File("zamet.rtf")); }},
      {"the count is no number", [](const test::TempDir& d) { d.Write("count.rtf", "two\r\n"); }},
      {"the count is out of range", [](const test::TempDir& d) { d.Write("count.rtf", "-3"); }},
      {"count.rtf is missing", [](const test::TempDir& d) { fs::remove(d.File("count.rtf")); }},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    // Backups from the previous damage are removed so each case counts from zero.
    for (const auto& folder : Backups()) fs::remove_all(folder);
    notices.clear();
    Catalogue fresh;
    // The fixture grid is reset and set up again so SaveRecords writes only this case's two
    // records.
    grid = fresh;
    store.SetupGrid(grid);
    SaveRecords(2);
    damage.apply(dir);
    // This is what the backup must hold: the damaged files as they stood before the run.
    const auto before = Snapshot();

    StartRun();
    // Every damage may make the load throw; the test only cares about the saves that follow.
    try {
      run->LoadCatalogue(*runGrid);
    } catch (const std::runtime_error&) {
    }
    CatalogueEntry::Add(*runGrid, "http://after.ru", "каталог", "");
    // The first save copies the old files aside and raises one notice that names the backup
    // folder.
    run->SaveCatalogue(*runGrid);

    auto backups = Backups();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(FilesIn(backups[0]), before);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(backups[0].filename().string()), std::string::npos);

    // A second save takes no new backup and raises no new notice.
    run->SaveCatalogue(*runGrid);
    EXPECT_EQ(Backups().size(), 1u);
    EXPECT_EQ(notices.size(), 1u);
  }
}

TEST_F(CatalogueBackupTest, ASaveOffTheMainThreadHandsItsNoticeOverInsteadOfSignalling) {
  SaveRecords(2);
  ::unlink(dir.File("count.rtf").c_str());
  StartRun();
  std::vector<std::string> told;
  run->SaveOffThread(
      *runGrid, [&](const std::string& message) { told.push_back(message); }, [] { return false; });
  // The backup notice goes to the callback given to SaveOffThread, and signal_notice stays silent.
  EXPECT_TRUE(notices.empty());
  ASSERT_EQ(told.size(), 1u);
  ASSERT_EQ(Backups().size(), 1u);
  EXPECT_NE(told[0].find(Backups()[0].filename().string()), std::string::npos);
}

TEST_F(CatalogueBackupTest, NoBackupAfterAGoodLoadOrInAnEmptyDirectory) {
  StartRun();
  run->LoadCatalogue(*runGrid);
  run->SaveCatalogue(*runGrid);
  StartRun();
  run->LoadCatalogue(*runGrid);
  run->SaveCatalogue(*runGrid);
  EXPECT_TRUE(Backups().empty());
  EXPECT_TRUE(notices.empty());
}

// With no load at all, column files lacking count.rtf are still backed up before the save.
TEST_F(CatalogueBackupTest, SaveWithoutALoadStillProtectsUncountedColumnFiles) {
  SaveRecords(1);
  fs::remove(dir.File("count.rtf"));
  StartRun();
  run->SaveCatalogue(*runGrid);
  EXPECT_EQ(Backups().size(), 1u);
  EXPECT_EQ(notices.size(), 1u);
}

// With otvet.rtf missing the load fails, so the next save needs a backup first.
TEST_F(CatalogueBackupTest, BackupThatCannotBeMadeWritesNothing) {
  SaveRecords(2);
  fs::remove(dir.File("otvet.rtf"));
  const auto before = Snapshot();
  StartRun();
  EXPECT_THROW(run->LoadCatalogue(*runGrid), std::runtime_error);

  // The directory becomes read-only for the owner, so the backup folder cannot be created under
  // AsOrdinaryUser.
  fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  std::string message;
  {
    AsOrdinaryUser user;
    message = MessageOf([&] { run->SaveCatalogue(*runGrid); });
  }
  // Write permission is restored at once, so the directory can be changed and removed after the
  // test.
  fs::permissions(dir.Path(), fs::perms::owner_all);
  // The message starts with the fixed text about the folder that could not be created, and it must
  // also carry the phrase saying the catalogue was not written. No file changes and no notice is
  // raised.
  EXPECT_EQ(message.rfind("Не удалось создать папку «catalogue-backup-", 0), 0u) << message;
  EXPECT_NE(message.find("каталог не записан"), std::string::npos);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(notices.empty());
}

}  // namespace
}  // namespace tarvik
