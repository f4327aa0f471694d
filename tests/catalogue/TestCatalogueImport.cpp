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
  // Members are built in declaration order, so dir exists before store takes its path, and grid
  // exists before index watches it.
  CatalogueImportTest() : store(dir.Path()) {
    store.SetupGrid(grid);
    CatalogueEntry::Add(grid, "http://old.ru/", "каталог", "старая");
    store.SaveCatalogue(grid);
  }

  // Commit is handed a callback that saves through the fixture's store, so a later load from dir
  // sees what the import wrote.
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
  // Row 0 holds the column titles and the last row is the trailing row, which accounts for the two
  // extra rows. CountText counts records only: 1 + 100 + 900 = 1001.
  ASSERT_EQ(loaded.RowCount(), 1 + 100 + 900 + 2);
  EXPECT_EQ(loaded.CountText(), "1001\r\n");
  for (int i = 100; i < 1000; ++i) {
    // Added records follow the 100 present ones: i = 100 lands in row 102, and i = 999 in row
    // 1001, the last record before the trailing row.
    const int row = 101 + i - 99;
    ASSERT_EQ(loaded.Cell(Catalogue::kUrl, row), lines[i]) << row;
    EXPECT_EQ(loaded.Cell(Catalogue::kIndex, row), std::to_string(row));
    EXPECT_EQ(loaded.Cell(Catalogue::kType, row), AnsiCodec::FromUtf8("поисковик"));
    EXPECT_EQ(loaded.Cell(Catalogue::kDate, row), Catalogue::kPending);
  }
  // The old record and the present ones are pending too, so all 1001 remain.
  EXPECT_EQ(loadedIndex.RemainingText(), "Осталось: 1001 из 1001");
  // The record before the import kept its cells.
  EXPECT_EQ(loaded.Cell(Catalogue::kNotes, 1), AnsiCodec::FromUtf8("старая"));
}

TEST_F(CatalogueImportTest, RecordsAddedForASaveElsewhereAreTakenBackWholly) {
  const Catalogue before = grid;
  CatalogueImport import(grid, index,
                         "Адрес\tТип\tЗаметки\n"
                         "new-one.ru\tпоисковик\tсвоя\n"
                         "http://new-two.ru/\t\t\n"
                         "http://old.ru\tкаталог\t\n",
                         false, "каталог");
  const auto result = import.Add(grid);
  EXPECT_EQ(result.added, 2);
  EXPECT_EQ(result.present, 1);
  ASSERT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.Cell(Catalogue::kUrl, 2), "http://new-one.ru");
  EXPECT_EQ(grid.Cell(Catalogue::kType, 2), AnsiCodec::FromUtf8("поисковик"));
  EXPECT_EQ(grid.Cell(Catalogue::kNotes, 2), AnsiCodec::FromUtf8("своя"));
  // An empty type cell takes the import's type.
  EXPECT_EQ(grid.Cell(Catalogue::kType, 3), AnsiCodec::FromUtf8("каталог"));
  EXPECT_EQ(grid.Cell(Catalogue::kNotes, 3), "");
  EXPECT_EQ(grid.CountText(), "3\r\n");
  EXPECT_EQ(index.FindAddress("http://new-two.ru"), 3);

  import.TakeBack(grid);
  ASSERT_EQ(grid.RowCount(), before.RowCount());
  for (int c = 0; c < Catalogue::kColumnCount; ++c)
    EXPECT_EQ(grid.ColumnCells(c), before.ColumnCells(c)) << c;
  EXPECT_EQ(grid.CountText(), before.CountText());
  EXPECT_FALSE(index.FindAddress("http://new-two.ru"));
  EXPECT_EQ(index.FindAddress("http://old.ru/"), 1);
}

TEST_F(CatalogueImportTest, RefusesWhatIsNoWebAddressOrCannotBeStoredAndSkipsRepeats) {
  // The third line differs from the first only by its slash, so it counts as a repeat, not as
  // present. The ftp line is no web address, and the Japanese host holds a character the catalogue
  // cannot store.
  const auto result = Import({"http://new.ru/", "site", "http://new.ru", "ftp://files.ru/",
                              "http://日本.jp/", "http://www.old.ru", "https://пример.рф/"},
                             "каталог");
  EXPECT_EQ(result.added, 2);
  EXPECT_EQ(result.present, 1);
  EXPECT_EQ(result.repeated, 1);
  ASSERT_EQ(result.refused.size(), 3u);
  EXPECT_EQ(result.refused[0].line, 2);
  EXPECT_EQ(result.refused[0].text, "site");
  EXPECT_EQ(result.refused[1].text, "ftp://files.ru/");
  EXPECT_EQ(result.refused[2].text, "http://日本.jp/");
  EXPECT_NE(result.refused[2].reason.find("日"), std::string::npos);
  ASSERT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.Cell(Catalogue::kUrl, 2), "http://new.ru/");
  // The Cyrillic address is stored through AnsiCodec as written, not punycoded.
  EXPECT_EQ(grid.Cell(Catalogue::kUrl, 3), AnsiCodec::FromUtf8("https://пример.рф/"));
  EXPECT_EQ(grid.Cell(Catalogue::kIndex, 3), "3");
}

TEST_F(CatalogueImportTest, ASemicolonCsvKeepsTypesAndNotesAndTellsEachSkippedLineWhy) {
  const std::string csv =
      "# выгрузка\r\n"
      "Адрес;Тип;Заметки\r\n"
      "catalog-two.ru;поисковик;\"вход через почту; ответ за неделю\"\r\n"
      "\r\n"
      "www.catalog-three.ru/submit;;без типа\r\n"
      "http://old.ru;каталог;\r\n"
      "https://catalog-two.ru/;рейтинг;\r\n"
      "не адрес;каталог;\r\n"
      "http://four.ru;тип ☺;\r\n"
      ";;одни заметки\r\n";
  // Total counts every line of the text, including the comment and the blank line.
  CatalogueImport import(grid, index, csv, true, "рейтинг(счетчик)");
  EXPECT_EQ(import.Total(), 10u);
  EXPECT_EQ(import.Header(), "Адрес;Тип;Заметки");
  const auto result = import.Commit(grid, [this] { store.SaveCatalogue(grid); });
  EXPECT_EQ(CatalogueImport::ReportText(result),
            "Добавлено: 2, уже были в базе: 1, повторов в списке: 1, отклонено: 3");
  EXPECT_EQ(CatalogueImport::DetailText(result),
            "строка 6: http://old.ru — уже в базе: запись 1\n"
            "строка 7: https://catalog-two.ru/ — повтор строки 3\n"
            "строка 8: не адрес;каталог; — не адрес http:// или https://\n"
            "строка 9: http://four.ru;тип ☺; — Символ «☺» нельзя сохранить в каталоге (поле "
            "«Тип»)\n"
            "строка 10: ;;одни заметки — нет адреса\n");

  Catalogue loaded;
  CatalogueStore(dir.Path()).LoadCatalogue(loaded);
  ASSERT_EQ(loaded.RowCount(), 5);
  const auto utf8 = [&](int column, int row) {
    return AnsiCodec::ToUtf8(loaded.Cell(column, row));
  };
  EXPECT_EQ(utf8(Catalogue::kUrl, 2), "http://catalog-two.ru");
  EXPECT_EQ(utf8(Catalogue::kType, 2), "поисковик");
  EXPECT_EQ(utf8(Catalogue::kNotes, 2), "вход через почту; ответ за неделю");
  EXPECT_EQ(utf8(Catalogue::kUrl, 3), "http://www.catalog-three.ru/submit");
  EXPECT_EQ(utf8(Catalogue::kType, 3), "рейтинг(счетчик)");
  EXPECT_EQ(utf8(Catalogue::kNotes, 3), "без типа");
  EXPECT_EQ(utf8(Catalogue::kDate, 3), " ");
  EXPECT_EQ(utf8(Catalogue::kIndex, 3), "3");
}

TEST_F(CatalogueImportTest, AnAddressOverTheLimitIsRefusedByItsLineAndExtraColumnsAreTold) {
  // This address is 13 + (kMaxAddress - 13) = kMaxAddress characters long, the most that is
  // accepted.
  const std::string longest = "http://ok.ru/" + std::string(CatalogueImport::kMaxAddress - 13, 'a');
  // More bytes than the limit, fewer characters.
  std::string cyrillic = "http://кириллица.рф/";
  // The result has 20020 characters but over 40000 UTF-8 bytes, so the limit counts characters.
  for (int i = 0; i < 20000; ++i) cyrillic += "я";
  // huge has 15 + 3 · 2^20 = 3145743 characters, and the detail quotes only its first 200.
  const std::string huge = "http://long.ru/" + std::string(3 << 20, 'x');
  const std::string list = "Адрес;Тип;Заметки\n" + longest + ";каталог;\n" + huge + ";каталог;\n" +
                           cyrillic + ";каталог;\nfive.ru;каталог;заметка;лишнее\n";
  CatalogueImport import(grid, index, list, true, "каталог");
  const auto result = import.Commit(grid, [this] { store.SaveCatalogue(grid); });
  EXPECT_EQ(CatalogueImport::ReportText(result),
            "Добавлено: 3, уже были в базе: 0, отклонено: 1, строк с лишними столбцами: 1");
  ASSERT_EQ(result.refused.size(), 1u);
  EXPECT_FALSE(result.refused[0].whole);
  EXPECT_EQ(CatalogueImport::DetailText(result),
            "строка 3: http://long.ru/" + std::string(200 - 15, 'x') +
                "… — адрес длиннее 32768 знаков: в нём 3145743\n"
                "строка 5: five.ru;каталог;заметка;лишнее — добавлена без лишних столбцов: "
                "берутся только адрес, тип и заметки\n");

  Catalogue loaded;
  CatalogueStore(dir.Path()).LoadCatalogue(loaded);
  ASSERT_EQ(loaded.RowCount(), 6);
  EXPECT_EQ(loaded.Cell(Catalogue::kUrl, 2), longest);
  EXPECT_EQ(AnsiCodec::ToUtf8(loaded.Cell(Catalogue::kUrl, 3)), cyrillic);
  EXPECT_EQ(loaded.Cell(Catalogue::kUrl, 4), "http://five.ru");
  EXPECT_EQ(AnsiCodec::ToUtf8(loaded.Cell(Catalogue::kNotes, 4)), "заметка");
}

TEST_F(CatalogueImportTest, RowsBeyondTheListedOnesAreCountedNotKept) {
  std::string list;
  const int bad = static_cast<int>(CatalogueImport::kMaxListed) + 5;
  for (int i = 0; i < bad; ++i) list += "плохая строка\n";
  list += "http://good.ru\n";
  CatalogueImport import(grid, index, list, false, "каталог");
  while (!import.Check(1000)) EXPECT_LE(import.Checked(), import.Total());
  const auto result = import.Commit(grid, [] {});
  EXPECT_EQ(result.added, 1);
  EXPECT_EQ(result.refusedCount, bad);
  EXPECT_EQ(result.refused.size(), CatalogueImport::kMaxListed);
  EXPECT_EQ(result.refused.back().line, static_cast<int>(CatalogueImport::kMaxListed));
  const std::string detail = CatalogueImport::DetailText(result);
  EXPECT_EQ(detail.substr(detail.rfind("…")), "…и ещё строк: 5\n");
}

}  // namespace
}  // namespace tarvik
