/*
 * Tests CatalogueEntry, which appends pending records to a Catalogue and checks the address typed
 * for one. Add fills the trailing empty row, numbers the record, marks it pending, replaces the
 * first line of the count text and leaves a new empty trailing row. It refuses, changing nothing,
 * any text Windows-1251 cannot hold and any record past kMaxRecords. Line breaks are flattened to
 * spaces so each saved file keeps one line per row. The address helpers decide which box contents
 * count as a bare prefix and how a paste joins with one.
 */
#include "catalogue/CatalogueEntry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueStore.h"
#include "tests/support/TempDir.h"
#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

class CatalogueEntryTest : public ::testing::Test {
 protected:
  // SetupGrid gives the grid its header and trailing row, so the first Add lands in row 1.
  CatalogueEntryTest() : store(dir.Path()) { store.SetupGrid(grid); }

  test::TempDir dir;
  Catalogue grid;
  CatalogueStore store;
};

TEST_F(CatalogueEntryTest, AddsNumberedPendingRecordsIntoTheTrailingRow) {
  for (int n = 1; n <= 3; ++n) {
    CatalogueEntry::Add(grid, "http://www.", "рейтинг(счетчик)", n == 2 ? "своя заметка" : "");
    // Each Add adds exactly one row: the header, n records and the trailing row make n + 2.
    ASSERT_EQ(grid.RowCount(), n + 2);
    EXPECT_EQ(grid.Cell(Catalogue::kIndex, n), std::to_string(n));
    EXPECT_EQ(grid.Cell(Catalogue::kUrl, n), "http://www.");
    // Cells hold the Windows-1251 bytes the files use, hence the comparison against FromUtf8.
    EXPECT_EQ(grid.Cell(Catalogue::kType, n), AnsiCodec::FromUtf8("рейтинг(счетчик)"));
    EXPECT_EQ(grid.Cell(Catalogue::kDate, n), Catalogue::kPending);
    EXPECT_EQ(grid.Cell(Catalogue::kAnswer, n), "");
    EXPECT_EQ(grid.CountText(), std::to_string(n) + "\r\n");
    // The row after the newest record is the new trailing row, and every one of its cells is
    // empty.
    for (int c = 0; c < Catalogue::kColumnCount; ++c) EXPECT_EQ(grid.Cell(c, n + 1), "");
  }
  EXPECT_EQ(grid.Cell(Catalogue::kNotes, 2), AnsiCodec::FromUtf8("своя заметка"));
}

TEST_F(CatalogueEntryTest, AfterALoadNumberingGoesOnAndTheTrailingRowKeepsItsSpaces) {
  CatalogueEntry::Add(grid, "", "каталог", "");
  CatalogueEntry::Add(grid, "http://b.ru", "каталог", "");
  store.SaveCatalogue(grid);

  Catalogue loaded;
  CatalogueStore(dir.Path()).LoadCatalogue(loaded);
  // The empty address added first comes back from the save and load as a single space.
  EXPECT_EQ(loaded.Cell(Catalogue::kUrl, 1), " ");
  CatalogueEntry::Add(loaded, "http://c.ru", "свой тип", "");
  // Numbering carries on from the two loaded records, so the third Add gets 3, and the count text
  // becomes 3 as well.
  EXPECT_EQ(loaded.Cell(Catalogue::kIndex, 3), "3");
  EXPECT_EQ(loaded.CountText(), "3\r\n");
  EXPECT_EQ(loaded.Cell(Catalogue::kType, 3), AnsiCodec::FromUtf8("свой тип"));
  // Column 5 is not written: it keeps the space the load put into the trailing row.
  EXPECT_EQ(loaded.Cell(Catalogue::kAnswer, 3), " ");
}

TEST_F(CatalogueEntryTest, OnlyTheMemoFirstLineChanges) {
  const struct {
    std::string before;
    std::string after;
  } cases[] = {{"0\r\n", "1\r\n"}, {"0", "1"}, {"", "1"}, {"0\r\nextra\r\n", "1\r\nextra\r\n"}};
  // Only the first line of the count text is replaced. Its CRLF and any lines after it are kept,
  // and an empty text becomes a bare 1.
  for (const auto& c : cases) {
    Catalogue fresh;
    fresh.SetCountText(c.before);
    CatalogueEntry::Add(fresh, "u", "t", "n");
    EXPECT_EQ(fresh.CountText(), c.after) << c.before;
  }
}

TEST_F(CatalogueEntryTest, TextWindows1251CannotHoldIsRefusedAndNothingChanges) {
  CatalogueEntry::Add(grid, "http://first.ru", "каталог", "");
  const struct {
    std::string url, type, notes, message;
  } cases[] = {
      {"http://日本.jp", "каталог", "", "Символ «日» нельзя сохранить в каталоге (поле «Адрес»)"},
      {"http://a.ru", "тип 😀", "", "Символ «😀» нельзя сохранить в каталоге (поле «Тип»)"},
      {"http://a.ru", "каталог", "ok ✓", "Символ «✓» нельзя сохранить в каталоге (поле «Заметки»)"},
  };
  for (const auto& c : cases) {
    // Taking a copy for each case lets every refusal be compared with the grid exactly as it was
    // just before.
    const Catalogue before = grid;
    try {
      CatalogueEntry::Add(grid, c.url, c.type, c.notes);
      ADD_FAILURE() << "accepted " << c.url << c.type << c.notes;
    } catch (const std::runtime_error& e) {
      // The message quotes the first character that cannot be stored and names the field it came
      // from.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(grid.RowCount(), before.RowCount());
    EXPECT_EQ(grid.CountText(), before.CountText());
    for (int col = 0; col < Catalogue::kColumnCount; ++col)
      EXPECT_EQ(grid.ColumnCells(col), before.ColumnCells(col));
  }
  // "€" and "№" have bytes in Windows-1251.
  CatalogueEntry::Add(grid, "http://a.ru", "каталог", "€5 №1");
  // The check goes character by character, so a symbol outside Cyrillic is still stored when the
  // encoding has a byte for it.
  EXPECT_EQ(grid.Cell(Catalogue::kNotes, 2), "\x88\x35 \xB9\x31");
}

TEST_F(CatalogueEntryTest, LineBreaksBecomeSpacesSoFilesKeepTheirLines) {
  const struct {
    std::string in, out;
  } cases[] = {{"a\r\nb", "a b"},      {"a\nb", "a b"},  {"a\rb", "a b"},    {"a\n\rb", "a  b"},
               {"a\r\n\r\nb", "a  b"}, {"\nx\n", " x "}, {"plain", "plain"}, {"", ""}};
  // CR, LF and a CRLF pair each become one space, but LF followed by CR counts as two breaks and
  // gives two spaces.
  for (const auto& c : cases) EXPECT_EQ(CatalogueEntry::FlattenLineBreaks(c.in), c.out) << c.in;

  CatalogueEntry::Add(grid, "http://x.ru\n", "ката\r\nлог", "one\rtwo");
  store.SaveCatalogue(grid);
  // The saved file holds the header line, the flattened address with its trailing space, and an
  // empty line for the trailing row, each ending in CRLF.
  EXPECT_EQ(dir.Read("url.rtf"), AnsiCodec::FromUtf8("Адрес (URL)") + "\r\nhttp://x.ru \r\n\r\n");
  EXPECT_EQ(grid.Cell(Catalogue::kNotes, 1), "one two");
}

// The load refuses a count beyond the limit, so Add must not make one.
TEST_F(CatalogueEntryTest, RecordBeyondTheLimitIsRefusedAndNothingChanges) {
  Catalogue full;
  // Adding one record here makes record number kMaxRecords, which the count text then shows.
  full.SetRowCount(static_cast<int>(Catalogue::kMaxRecords) + 1);  // the last record to be added
  CatalogueEntry::Add(full, "http://last.ru", "каталог", "");
  EXPECT_EQ(full.CountText(), std::to_string(Catalogue::kMaxRecords) + "\r\n");
  const int rows = full.RowCount();
  try {
    // One more record would go past kMaxRecords, so this Add must throw before the grid grows.
    CatalogueEntry::Add(full, "http://beyond.ru", "каталог", "");
    ADD_FAILURE() << "added record " << rows - 1;
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "В каталоге уже 10000000 записей, больше он не вмещает; сайт не добавлен");
  }
  EXPECT_EQ(full.RowCount(), rows);
  EXPECT_EQ(full.CountText(), std::to_string(Catalogue::kMaxRecords) + "\r\n");
  // The trailing row is still empty, so nothing of the refused record was written into it.
  EXPECT_EQ(full.Cell(Catalogue::kUrl, rows - 1), "");

  // A list import is refused whole the same way.
  EXPECT_THROW(CatalogueEntry::AddPending(full, {"http://a.ru", "http://b.ru"}, "x"),
               std::runtime_error);
  // The list is refused as a whole: not even its first address is added.
  EXPECT_EQ(full.RowCount(), rows);
  EXPECT_EQ(full.CountText(), std::to_string(Catalogue::kMaxRecords) + "\r\n");
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

TEST(CatalogueEntryAddress, OnlyTheBarePrefixOrNothingIsRefused) {
  struct Case {
    std::string text;
    bool refused;
  };
  for (const Case& c :
       {Case{"", true}, Case{" \t", true}, Case{"http://www.", true}, Case{" HTTP://WWW. ", true},
        Case{"\r\n", true}, Case{"http://www.a.ru", false}, Case{"http://", false},
        Case{"www.", false}, Case{"a", false}}) {
    bool refused = false;
    try {
      CatalogueEntry::CheckAddress(c.text, "Адрес");
    } catch (const std::runtime_error& e) {
      refused = true;
      // The field name passed in is quoted in the message, so the refusal says which box it
      // concerns.
      EXPECT_NE(std::string(e.what()).find("«Адрес»"), std::string::npos) << e.what();
    }
    EXPECT_EQ(refused, c.refused) << "'" << c.text << "'";
  }
}

TEST(CatalogueEntryAddress, APasteOverThePrefixKeepsOneScheme) {
  struct Case {
    std::string pasted, box;
  };
  for (const Case& c : {Case{"http://catalog.ru/add", "http://catalog.ru/add"},
                        Case{"  https://www.каталог.рф/\n", "https://www.каталог.рф/"},
                        Case{"www.catalog-three.ru/submit", "http://www.catalog-three.ru/submit"},
                        Case{"catalog-two.ru", "http://www.catalog-two.ru"},
                        Case{"ftp://files.ru", "ftp://files.ru"}, Case{"", "http://www."}}) {
    EXPECT_EQ(CatalogueEntry::PasteOverPrefix(c.pasted), c.box) << c.pasted;
  }
  // Over the prefix the window opens with.
  for (const Case& c :
       {Case{"http://catalog.ru/add", "http://catalog.ru/add"},
        Case{"https://catalog.ru/", "https://catalog.ru/"},
        Case{"www.catalog.ru", "http://www.catalog.ru"}, Case{"catalog.ru", "http://catalog.ru"},
        Case{"//catalog.ru/add", "http://catalog.ru/add"}}) {
    EXPECT_EQ(CatalogueEntry::PasteOverPrefix(c.pasted, "http://"), c.box) << c.pasted;
  }
}

TEST(CatalogueEntryAddress, EitherPrefixAloneIsReplacedByAPaste) {
  for (const char* box : {"http://", "http://www.", " HTTP:// ", "Http://WWW."})
    EXPECT_TRUE(CatalogueEntry::HoldsOnlyAPrefix(box)) << box;
  for (const char* box : {"", "http:/", "http://w", "http://www.a", "https://", "www."})
    EXPECT_FALSE(CatalogueEntry::HoldsOnlyAPrefix(box)) << box;
}

}  // namespace
}  // namespace tarvik
