#include "catalogue/CatalogueExport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueImport.h"
#include "catalogue/CatalogueStore.h"
#include "tests/support/AsOrdinaryUser.h"
#include "tests/support/TempDir.h"
#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// The file as Python's csv module reads it, as a spreadsheet's import would: each field comes
// back hex-coded, so that no byte is lost on the way.
Rows ReadWithPythonCsv(const std::string& path) {
  const std::string command =
      "python3 -c \"import csv,sys\n"
      "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
      "  for row in csv.reader(f): print(' '.join('x' + c.encode().hex() for c in row))\" '" +
      path + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("python3 cannot be started");
  std::string out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  if (::pclose(pipe) != 0) throw std::runtime_error("python3 failed to read " + path);
  Rows rows;
  size_t start = 0;
  while (start < out.size()) {
    const size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    start = end == std::string::npos ? out.size() : end + 1;
    std::vector<std::string> row;
    for (size_t at = 0; at < line.size();) {
      const size_t space = line.find(' ', at);
      row.push_back(Unhex(line.substr(at + 1, space == std::string::npos ? space : space - at - 1)));
      at = space == std::string::npos ? line.size() : space + 1;
    }
    rows.push_back(row);
  }
  return rows;
}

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
  EXPECT_EQ(ReadWithPythonCsv(path), expected);

  // The shown rows only, in the order shown; the trailing row and the header are never records.
  CatalogueExport::Write(path, CatalogueExport::Csv(grid, {3, 1, 4, 0}));
  EXPECT_EQ(ReadWithPythonCsv(path), (Rows{expected[0], expected[3], expected[1]}));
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
