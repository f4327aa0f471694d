/*
 * Tests CatalogueOrder::Rows, which lists grid row numbers filtered by state and type and sorted
 * by one column in either direction. The trailing row always stands last, and the cells are never
 * changed. They also test IsRecordOrder, which is true among these cases only for the default
 * criteria. The fixture's seven records give ties, letter-case pairs, «ё» against «е», both date
 * markers and a date cell that holds no date.
 */
#include "catalogue/CatalogueOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/Records.h"
#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

using Criteria = CatalogueOrder::Criteria;
using State = CatalogueOrder::StateFilter;

// Seven records whose cells make ties, letter case, «ё» and both date markers meet; the
// trailing row is row 8.
class CatalogueOrderTest : public ::testing::Test {
 protected:
  CatalogueOrderTest() {
    struct Row {
      const char* url;
      const char* type;
      const char* date;  // UTF-8; " " pending, "  " declined
    };
    const Row rows[] = {
        {"http://ёлка.рф", "каталог", "03.02.2026"},   // 1
        {"http://Bravo.ru", "рейтинг", " "},           // 2
        {"http://ель.рф", "каталог", "  "},            // 3
        {"http://alpha.ru", "каталог", "15.01.2026"},  // 4
        {"http://bravo.ru", "поисковик", " "},         // 5
        {"http://яблоко.рф", "рейтинг", "не дата"},    // 6
        {"http://Ель.рф", "каталог", "01.03.2025"},    // 7
    };
    // CatalogueEntry::Add leaves records pending, so the dates are written afterwards, converted
    // from UTF-8 as cells are stored.
    for (const Row& row : rows) CatalogueEntry::Add(grid, row.url, row.type, "");
    for (int n = 1; n <= 7; ++n)
      grid.SetCell(Catalogue::kDate, n, AnsiCodec::FromUtf8(rows[n - 1].date));
  }

  Catalogue grid;
};

TEST_F(CatalogueOrderTest, SortsAndFiltersWithTheTrailingRowLast) {
  const int trailing = 8;
  ASSERT_EQ(grid.RowCount(), trailing + 1);
  Criteria byUrl;
  byUrl.sortColumn = Catalogue::kUrl;
  Criteria byUrlDown = byUrl;
  byUrlDown.descending = true;
  Criteria byDate;
  byDate.sortColumn = Catalogue::kDate;
  Criteria byDateDown = byDate;
  byDateDown.descending = true;
  Criteria byNumberDown;
  byNumberDown.descending = true;
  Criteria pending;
  pending.state = State::kPending;
  Criteria declined;
  declined.state = State::kDeclined;
  Criteria doneCatalogues;
  doneCatalogues.state = State::kDone;
  doneCatalogues.type = AnsiCodec::FromUtf8("каталог");
  doneCatalogues.sortColumn = Catalogue::kUrl;
  Criteria noSuchType;
  noSuchType.type = AnsiCodec::FromUtf8("форум");

  const struct {
    const char* what;
    Criteria criteria;
    std::vector<int> rows;
  } cases[] = {
      {"record order", Criteria{}, {1, 2, 3, 4, 5, 6, 7, trailing}},
      // Letter case ignored, equal addresses in record order, «ё» beside «е».
      {"address", byUrl, {4, 2, 5, 1, 3, 7, 6, trailing}},
      // Equal ones keep record order the other way round too.
      {"address, descending", byUrlDown, {6, 3, 7, 1, 2, 5, 4, trailing}},
      // The markers first (pending, then declined), then what is no date, then by day.
      {"date", byDate, {2, 5, 3, 6, 7, 4, 1, trailing}},
      {"date, descending", byDateDown, {1, 4, 7, 6, 3, 2, 5, trailing}},
      {"number, descending", byNumberDown, {7, 6, 5, 4, 3, 2, 1, trailing}},
      {"pending", pending, {2, 5, trailing}},
      {"declined", declined, {3, trailing}},
      {"done catalogues by address", doneCatalogues, {4, 1, 7, trailing}},
      {"a type no record has", noSuchType, {trailing}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CatalogueOrder::Rows(grid, c.criteria), c.rows);
    // Any filter, as in the pending case, makes the order something other than record order.
    EXPECT_EQ(CatalogueOrder::IsRecordOrder(c.criteria), std::string(c.what) == "record order");
  }
}

// Each column is sorted descending once, and every cell must read back unchanged.
TEST_F(CatalogueOrderTest, NeverChangesTheCatalogue) {
  std::vector<std::vector<std::string>> before;
  for (int c = 0; c < Catalogue::kColumnCount; ++c) before.push_back(grid.ColumnCells(c));
  for (int column = 0; column < Catalogue::kColumnCount; ++column) {
    Criteria criteria;
    criteria.sortColumn = column;
    criteria.descending = true;
    CatalogueOrder::Rows(grid, criteria);
  }
  for (int c = 0; c < Catalogue::kColumnCount; ++c) EXPECT_EQ(grid.ColumnCells(c), before[c]);
}

TEST(CatalogueOrderBySite, AddressesSortBySiteWithSchemeAndWwwAside) {
  Catalogue grid;
  const char* const urls[] = {
      "https://www.beta.ru/add",       // 1
      "http://alpha.ru/",              // 2
      "http://www.Gamma.ru",           // 3
      "https://beta.ru/add",           // 4
      "HTTP://WWW.ALPHA.RU",           // 5
      "http://beta.ru/",               // 6
      "http://пример.рф/",             // 7
      "https://www.delta.ru",          // 8
      "http://xn--e1afmkfd.xn--p1ai",  // 9: the same site as 7
      "ftp://alpha.ru",                // 10: another scheme is another site
      "http://ёж.рф",                  // 11: Cyrillic sites in alphabet order
  };
  for (const char* url : urls) CatalogueEntry::Add(grid, url, "каталог", "");
  const int trailing = 12;
  Criteria bySite;
  bySite.sortColumn = Catalogue::kUrl;
  Criteria bySiteDown = bySite;
  bySiteDown.descending = true;
  // One site's rows stand together in record order, either way round.
  EXPECT_EQ(CatalogueOrder::Rows(grid, bySite),
            (std::vector<int>{2, 5, 6, 1, 4, 8, 10, 3, 11, 7, 9, trailing}));
  EXPECT_EQ(CatalogueOrder::Rows(grid, bySiteDown),
            (std::vector<int>{7, 9, 11, 3, 10, 8, 1, 4, 6, 2, 5, trailing}));
}

TEST(CatalogueOrderEmpty, AnEmptyCatalogueShowsItsTrailingRowOnly) {
  Catalogue grid;
  Criteria criteria;
  criteria.sortColumn = Catalogue::kNotes;
  criteria.state = State::kDone;
  // Row 0 holds the titles, so row 1 is the trailing row, and it is listed even under a done
  // filter.
  EXPECT_EQ(CatalogueOrder::Rows(grid, criteria), std::vector<int>{1});
}

}  // namespace
}  // namespace tarvik
