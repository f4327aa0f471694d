/*
 * Checks that CatalogueSearch finds its text in a record's address or notes whatever the letter
 * case, Cyrillic included, and not in the type column. It also checks that Next steps forward or
 * back from a row and wraps round the records. The fixture adds four records, numbered 1 to 4 in
 * the comments.
 */
#include "catalogue/CatalogueSearch.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/CatalogueEntry.h"
#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

class CatalogueSearchTest : public ::testing::Test {
 protected:
  CatalogueSearchTest() {
    CatalogueEntry::Add(grid, "http://Alpha.ru/add", "каталог", "Быстрый ответ");  // 1
    CatalogueEntry::Add(grid, "http://beta.ru/", "каталог", "");                   // 2
    CatalogueEntry::Add(grid, "http://gamma.ru/", "каталог", "ёлка и ЁЖ, alpha");  // 3
    CatalogueEntry::Add(grid, "http://delta.ru/", "поисковик", "");                // 4
  }
  Catalogue grid;
};

TEST_F(CatalogueSearchTest, FindsAddressOrNotesWhateverTheLetterCase) {
  const struct {
    const char* text;
    int from;
    int found;  // 0: none
  } cases[] = {
      {"alpha", 1, 1}, {"ALPHA", 2, 3}, {"быстрый", 1, 1}, {"БЫСТРЫЙ ОТВЕТ", 1, 1},
      {"ЁЛКА", 1, 3},  {"ёж", 1, 3},    {"beta.RU", 1, 2}, {"каталог", 1, 0},
      {"zzz", 1, 0},   {"", 1, 0},      {"日本", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The third argument true searches forward. The fourth argument true lets the start row itself
    // match, so "alpha" from row 1 gives 1, while "ALPHA" from row 2 goes on to record 3.
    const auto row = CatalogueSearch(c.text).Next(grid, c.from, true, true);
    EXPECT_EQ(row.value_or(0), c.found);
  }
}

TEST_F(CatalogueSearchTest, NextAndPreviousWrapRoundTheRecords) {
  const CatalogueSearch search("alpha");
  // With the fourth argument false the start row is skipped: forward from 1 reaches 3, forward
  // from 3 wraps round to 1, and backward from 1 wraps to 3.
  EXPECT_EQ(search.Next(grid, 1, true, false).value_or(0), 3);
  EXPECT_EQ(search.Next(grid, 3, true, false).value_or(0), 1);
  EXPECT_EQ(search.Next(grid, 1, false, false).value_or(0), 3);
  EXPECT_EQ(search.Next(grid, 3, false, false).value_or(0), 1);
  // No current record: the first (or last) match.
  EXPECT_EQ(search.Next(grid, 0, true, false).value_or(0), 1);
  EXPECT_EQ(search.Next(grid, 0, false, false).value_or(0), 3);
  // The only match is found again from itself; the trailing row is never a match.
  EXPECT_EQ(CatalogueSearch("beta").Next(grid, 2, true, false).value_or(0), 2);
  // The last grid row is the trailing row; its notes are never found, even when the start row may
  // match.
  grid.SetCell(Catalogue::kNotes, grid.RowCount() - 1, "trailing");
  EXPECT_FALSE(CatalogueSearch("trailing").Next(grid, 1, true, true));
}

}  // namespace
}  // namespace tarvik
