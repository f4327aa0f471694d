// "Экспорт…" through the real window: the records the grid shows go into a CSV file that a
// spreadsheet's reader reads back with its Cyrillic and the states the grid shows, and the button
// is named and reachable.
#include "app/CatalogueExporter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueStore.h"
#include "tests/app/PageAccess.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/CsvFile.h"
#include "tests/support/TempDir.h"
#include "text/AnsiCodec.h"

using tarvik::AnsiCodec;
using tarvik::Catalogue;
using tarvik::CatalogueStore;
using tarvik::test::TempDir;

namespace {

TEST(CatalogueExporterTest, TheShownRecordsReadBackFromTheFileWithTheirCyrillic) {
  TempDir dir;
  // Records with their own types and notes, not the pending ones of the fixture's catalogue.
  {
    Catalogue grid;
    CatalogueStore store(dir.Path());
    store.SetupGrid(grid);
    tarvik::CatalogueEntry::Add(grid, "http://каталог.рф/", "каталог", "ответ: «да», через день");
    tarvik::CatalogueEntry::Add(grid, "http://two.ru/?a=1,2", "поисковик", "");
    tarvik::CatalogueEntry::Add(grid, "http://three.ru/", "каталог", "=1+1");
    grid.SetCell(Catalogue::kDate, 2, "03.04.2024");
    grid.SetCell(Catalogue::kDate, 3, "04.04.2024");
    grid.SetCell(Catalogue::kAnswer, 3, AnsiCodec::FromUtf8("nofollow 05.04.2024"));
    store.SaveCatalogue(grid);
  }
  // The answer log tells «не буду» from a registration, which the date cell cannot.
  dir.Write("answers.tsv", "2024-04-03T10:00:00\t2\thttp://two.ru/?a=1,2\tне буду\n");
  const char* const files[] = {"index.rtf", "url.rtf",   "type.rtf", "zamet.rtf",
                               "date.rtf",  "otvet.rtf", "count.rtf"};
  auto form = tarvik::test::OpenWindow(dir);

  EXPECT_EQ(OnCatalogue(*form).exportButton.get_accessible()->get_name(),
            "Экспорт каталога в файл CSV");
  const auto chain = OnCatalogue(*form).Panel1.get_focus_chain();
  EXPECT_NE(std::find(chain.begin(), chain.end(), &OnCatalogue(*form).exportButton), chain.end());

  std::vector<std::string> before;
  for (const char* file : files) before.push_back(dir.Read(file));
  const auto [path, records] = form->View().Exporter().ExportTo(dir.File("выгрузка"));
  EXPECT_EQ(path, dir.File("выгрузка.csv"));
  EXPECT_EQ(records, 3);
  EXPECT_EQ(tarvik::CatalogueExporter::DoneText(records, path),
            "Записано записей: 3 в файл «выгрузка.csv»");
  // The load gives an empty cell as one space, and a pending record's date cell is one: the
  // file has them empty, the state in a column of its own and the link's day apart from it.
  using Rows = std::vector<std::vector<std::string>>;
  EXPECT_EQ(tarvik::test::ReadCsvWithPython(path),
            (Rows{{"№", "Адрес (URL)", "Тип", "Заметки", "Состояние", "Дата регистрации",
                   "Ссылку поставили?", "Дата проверки ссылки"},
                  {"1", "http://каталог.рф/", "каталог", "ответ: «да», через день", "ожидает", "",
                   "", ""},
                  {"2", "http://two.ru/?a=1,2", "поисковик", "", "не буду", "03.04.2024", "", ""},
                  {"3", "http://three.ru/", "каталог", "'=1+1", "зарегистрирован", "04.04.2024",
                   "nofollow", "05.04.2024"}}));
  // The catalogue's own files are not touched by an export.
  for (size_t i = 0; i < std::size(files); ++i)
    EXPECT_EQ(dir.Read(files[i]), before[i]) << files[i];
}

}  // namespace
