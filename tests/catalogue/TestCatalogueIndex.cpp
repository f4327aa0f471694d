/*
 * Tests that CatalogueIndex finds a site's first record by address and follows cell rewrites, adds
 * and loads of the grid it watches. They also check that it counts pending records in
 * RemainingText and emits signal_remaining_changed when that count changes, which the fixture
 * tallies in changes.
 */
#include "catalogue/CatalogueIndex.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueStore.h"
#include "tests/support/TempDir.h"
#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

class CatalogueIndexTest : public ::testing::Test {
 protected:
  CatalogueIndexTest() {
    index.signal_remaining_changed().connect([this] { ++changes; });
  }
  void Add(const std::string& url) { CatalogueEntry::Add(grid, url, "каталог", ""); }

  test::TempDir dir;
  Catalogue grid;
  CatalogueIndex index{grid};
  int changes = 0;
};

TEST_F(CatalogueIndexTest, FindsTheFirstRecordOfASiteAfterAdds) {
  Add("http://www.site.ru/");
  Add("http://other.ru/add.php");
  Add("https://site.ru");
  Add("http://www.пример.рф/путь");  // a Windows-1251 cell, not ASCII
  EXPECT_EQ(index.FindAddress("http://site.ru").value_or(0), 1);
  EXPECT_EQ(index.FindAddress("HTTP://OTHER.RU/add.php").value_or(0), 2);
  // The punycode host matches the Cyrillic one stored in Windows-1251, and the trailing slash
  // after the path is ignored.
  EXPECT_EQ(index.FindAddress("http://xn--e1afmkfd.xn--p1ai/путь/").value_or(0), 4);
  // Letter case in the path still counts, unlike in the host.
  EXPECT_FALSE(index.FindAddress("http://other.ru/Add.php"));
  EXPECT_FALSE(index.FindAddress("http://www."));
  // The trailing row is no record, whatever it holds.
  grid.SetCell(Catalogue::kUrl, grid.RowCount() - 1, "http://trailing.ru");
  EXPECT_FALSE(index.FindAddress("http://trailing.ru"));
}

TEST_F(CatalogueIndexTest, FollowsRewrittenAddressesAndALoad) {
  Add("http://first.ru/");
  Add("http://second.ru/");
  EXPECT_TRUE(index.FindAddress("http://first.ru"));
  // The dialog's answer writes the address the browser reached.
  grid.SetCell(Catalogue::kUrl, 1, "http://first.ru/thanks.html");
  EXPECT_FALSE(index.FindAddress("http://first.ru"));
  EXPECT_EQ(index.FindAddress("http://first.ru/thanks.html").value_or(0), 1);

  CatalogueStore store(dir.Path());
  store.SaveCatalogue(grid);
  Catalogue other;
  CatalogueEntry::Add(other, "http://third.ru", "каталог", "");
  // Another store saves a different catalogue into the same directory, so the load replaces every
  // row the index knew.
  CatalogueStore(dir.Path()).SaveCatalogue(other);
  store.LoadCatalogue(grid);
  EXPECT_FALSE(index.FindAddress("http://second.ru"));
  EXPECT_EQ(index.FindAddress("http://third.ru/").value_or(0), 1);
}

TEST_F(CatalogueIndexTest, RemainingCountsPendingRecordsAfterAnswersAddsAndLoads) {
  EXPECT_EQ(index.RemainingText(), "Осталось: 0 из 0");
  Add("http://a.ru");
  Add("http://b.ru");
  Add("http://c.ru");
  EXPECT_EQ(index.RemainingText(), "Осталось: 3 из 3");
  const int before = changes;
  grid.SetCell(Catalogue::kDate, 1, AnsiCodec::FromUtf8("16.12.2026"));
  grid.SetCell(Catalogue::kDate, 2, Catalogue::kDeclined);
  EXPECT_EQ(index.RemainingText(), "Осталось: 1 из 3");
  // The done date and the declined marker each emit the signal once.
  EXPECT_EQ(changes, before + 2);
  CatalogueEntry::AddPending(grid, {"http://d.ru", "http://e.ru"}, "x");
  EXPECT_EQ(index.RemainingText(), "Осталось: 3 из 5");

  // After a load the trailing row's date cell holds the pending marker: it is no record.
  CatalogueStore store(dir.Path());
  store.SaveCatalogue(grid);
  Catalogue loaded;
  CatalogueIndex loadedIndex(loaded);
  store.LoadCatalogue(loaded);
  EXPECT_EQ(loaded.Cell(Catalogue::kDate, loaded.RowCount() - 1), Catalogue::kPending);
  EXPECT_EQ(loadedIndex.RemainingText(), "Осталось: 3 из 5");
  // The close-time work makes the declined record pending again.
  store.CloseTimeWork(loaded);
  EXPECT_EQ(loadedIndex.RemainingText(), "Осталось: 4 из 5");
  CatalogueEntry::Add(loaded, "http://f.ru", "каталог", "");
  EXPECT_EQ(loadedIndex.RemainingText(), "Осталось: 5 из 6");
}

}  // namespace
}  // namespace tarvik
