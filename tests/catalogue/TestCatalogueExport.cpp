#include "catalogue/CatalogueExport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueImport.h"
#include "catalogue/CatalogueStore.h"
#include "tests/support/AsOrdinaryUser.h"
#include "tests/support/CsvFile.h"
#include "tests/support/TempDir.h"
#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class CatalogueExportTest : public ::testing::Test {
 protected:
  CatalogueExportTest() {
    CatalogueStore(dir.Path()).SetupGrid(grid);
    CatalogueEntry::Add(grid, "http://каталог.рф/add.php?a=1,b=2", "каталог",
                        "сказали \"ждите\", проверка неделю");
    CatalogueEntry::Add(grid, "http://two.ru/", "поисковик", "");
    CatalogueEntry::Add(grid, "http://three.ru/", "рейтинг(счетчик)", " отступ");
    grid.SetCell(Catalogue::kDate, 2, "01.02.2024");
    grid.SetCell(Catalogue::kAnswer, 2, AnsiCodec::FromUtf8("да"));
  }
  test::TempDir dir;
  Catalogue grid;
};

TEST_F(CatalogueExportTest, ASpreadsheetsCsvReaderGetsEveryCellBackWithItsCyrillic) {
  const std::string csv = CatalogueExport::Csv(grid);
  ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  const std::string path = dir.File("каталог.csv");
  CatalogueExport::Write(path, csv);
  const Rows expected = {
      {"№", "Адрес (URL)", "Тип", "Заметки", "Дата регистрации", "Ссылку поставили?"},
      {"1", "http://каталог.рф/add.php?a=1,b=2", "каталог", "сказали \"ждите\", проверка неделю",
       " ", ""},
      {"2", "http://two.ru/", "поисковик", "", "01.02.2024", "да"},
      {"3", "http://three.ru/", "рейтинг(счетчик)", " отступ", " ", ""},
  };
  EXPECT_EQ(test::ReadCsvWithPython(path), expected);

  // The shown rows only, in the order shown; the trailing row and the header are never records.
  CatalogueExport::Write(path, CatalogueExport::Csv(grid, {3, 1, 4, 0}));
  EXPECT_EQ(test::ReadCsvWithPython(path), (Rows{expected[0], expected[3], expected[1]}));
}

TEST_F(CatalogueExportTest, AnExportImportsBackWithTypesAndNotes) {
  Catalogue other;
  CatalogueStore(dir.Path()).SetupGrid(other);
  CatalogueIndex index(other);
  CatalogueImport import(other, index, CatalogueExport::Csv(grid).substr(3), true, "каталог");
  const auto result = import.Commit(other, [] {});
  EXPECT_EQ(result.added, 3);
  for (int row = 1; row <= 3; ++row) {
    for (int c : {Catalogue::kUrl, Catalogue::kType, Catalogue::kNotes}) {
      // The import trims its cells; the rest comes back byte for byte.
      const std::string expected =
          c == Catalogue::kNotes && row == 3 ? AnsiCodec::FromUtf8("отступ") : grid.Cell(c, row);
      EXPECT_EQ(other.Cell(c, row), expected) << row << " " << c;
    }
  }
}

TEST_F(CatalogueExportTest, AFileThatCannotBeWrittenIsNamedAndAnOldOneKept) {
  const std::string path = dir.File("old.csv");
  dir.Write("old.csv", "old");
  // Writable by nobody; root is made an ordinary user for the write.
  ::chmod(dir.Path().c_str(), 0555);
  std::string message;
  {
    test::AsOrdinaryUser user;
    try {
      CatalogueExport::Write(path, CatalogueExport::Csv(grid));
    } catch (const std::runtime_error& e) {
      message = e.what();
    }
  }
  EXPECT_NE(message.find("old.csv"), std::string::npos) << message;
  ::chmod(dir.Path().c_str(), 0700);
  EXPECT_EQ(dir.Read("old.csv"), "old");
  EXPECT_EQ(CatalogueExport::WithCsvExtension("/a/b/список"), "/a/b/список.csv");
  EXPECT_EQ(CatalogueExport::WithCsvExtension("/a.b/список.txt"), "/a.b/список.txt");
}

}  // namespace
}  // namespace tarvik
