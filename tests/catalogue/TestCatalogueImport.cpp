#include "catalogue/CatalogueImport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueStore.h"
#include "tests/support/TempDir.h"
#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

class CatalogueImportTest : public ::testing::Test {
 protected:
  CatalogueImportTest() : store(dir.Path()) {
    store.SetupGrid(grid);
    CatalogueEntry::Add(grid, "http://old.ru/", "каталог", "старая");
    store.SaveCatalogue(grid);
  }

  CatalogueImport::Result Import(std::vector<std::string> lines, const std::string& type) {
    CatalogueImport import(grid, index, std::move(lines), type);
    return import.Commit(grid, [this] { store.SaveCatalogue(grid); });
  }

  test::TempDir dir;
  Catalogue grid;
  CatalogueIndex index{grid};
  CatalogueStore store;
};

TEST_F(CatalogueImportTest, AThousandWithAHundredPresentAddsNineHundredThatLoadBack) {
  std::vector<std::string> present;
  for (int i = 0; i < 100; ++i) present.push_back("http://site" + std::to_string(i) + ".ru/");
  for (const auto& url : present) CatalogueEntry::Add(grid, url, "каталог", "");
  store.SaveCatalogue(grid);

  std::vector<std::string> lines;
  for (int i = 0; i < 1000; ++i) {
    // The present ones come back as people write them: with www., without the slash, in capitals.
    lines.push_back(i < 100 ? "HTTPS://www.site" + std::to_string(i) + ".ru"
                            : "http://site" + std::to_string(i) + ".ru/add.php");
  }
  const auto result = Import(lines, "поисковик");
  EXPECT_EQ(result.added, 900);
  EXPECT_EQ(result.present, 100);
  EXPECT_TRUE(result.refused.empty());
  EXPECT_EQ(CatalogueImport::ReportText(result),
            "Добавлено: 900, уже были в базе: 100, отклонено: 0");

  Catalogue loaded;
  CatalogueIndex loadedIndex(loaded);
  CatalogueStore(dir.Path()).LoadCatalogue(loaded);
  ASSERT_EQ(loaded.RowCount(), 1 + 100 + 900 + 2);
  EXPECT_EQ(loaded.CountText(), "1001\r\n");
  for (int i = 100; i < 1000; ++i) {
    const int row = 101 + i - 99;
    ASSERT_EQ(loaded.Cell(Catalogue::kUrl, row), lines[i]) << row;
    EXPECT_EQ(loaded.Cell(Catalogue::kIndex, row), std::to_string(row));
    EXPECT_EQ(loaded.Cell(Catalogue::kType, row), AnsiCodec::FromUtf8("поисковик"));
    EXPECT_EQ(loaded.Cell(Catalogue::kDate, row), Catalogue::kPending);
  }
  EXPECT_EQ(loadedIndex.RemainingText(), "Осталось: 1001 из 1001");
  // The record before the import kept its cells.
  EXPECT_EQ(loaded.Cell(Catalogue::kNotes, 1), AnsiCodec::FromUtf8("старая"));
}

TEST_F(CatalogueImportTest, RefusesWhatIsNoWebAddressOrCannotBeStoredAndSkipsRepeats) {
  const auto result = Import({"http://new.ru/", "site.ru", "http://new.ru", "ftp://files.ru/",
                              "http://日本.jp/", "http://www.old.ru", "https://пример.рф/"},
                             "каталог");
  EXPECT_EQ(result.added, 2);
  EXPECT_EQ(result.present, 2);
  ASSERT_EQ(result.refused.size(), 3u);
  EXPECT_EQ(result.refused[0].line, 2);
  EXPECT_EQ(result.refused[0].text, "site.ru");
  EXPECT_EQ(result.refused[1].text, "ftp://files.ru/");
  EXPECT_EQ(result.refused[2].text, "http://日本.jp/");
  EXPECT_NE(result.refused[2].reason.find("日"), std::string::npos);
  ASSERT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.Cell(Catalogue::kUrl, 2), "http://new.ru/");
  EXPECT_EQ(grid.Cell(Catalogue::kUrl, 3), AnsiCodec::FromUtf8("https://пример.рф/"));
  EXPECT_EQ(grid.Cell(Catalogue::kIndex, 3), "3");
}

}  // namespace
}  // namespace tarvik
