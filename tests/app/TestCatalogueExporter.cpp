// "Экспорт…" through the real window: the records the grid shows go into a CSV file that a
// spreadsheet's reader reads back with its Cyrillic, and the button is named and reachable.
#include "app/CatalogueExporter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueStore.h"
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
    grid.SetCell(Catalogue::kDate, 2, "03.04.2024");
    store.SaveCatalogue(grid);
  }
  auto form = tarvik::test::OpenWindow(dir);

  EXPECT_EQ(form->exportButton.get_accessible()->get_name(), "Экспорт каталога в файл CSV");
  const auto chain = form->Panel1.get_focus_chain();
  EXPECT_NE(std::find(chain.begin(), chain.end(), &form->exportButton), chain.end());

  const auto [path, records] = form->Exporter().ExportTo(dir.File("выгрузка"));
  EXPECT_EQ(path, dir.File("выгрузка.csv"));
  EXPECT_EQ(records, 2);
  EXPECT_EQ(tarvik::CatalogueExporter::DoneText(records, path),
            "Записано записей: 2 в файл «выгрузка.csv»");
  // The load gives an empty cell as one space; the export writes cells as they stand.
  using Rows = std::vector<std::vector<std::string>>;
  EXPECT_EQ(tarvik::test::ReadCsvWithPython(path),
            (Rows{{"№", "Адрес (URL)", "Тип", "Заметки", "Дата регистрации", "Ссылку поставили?"},
                  {"1", "http://каталог.рф/", "каталог", "ответ: «да», через день", " ", " "},
                  {"2", "http://two.ru/?a=1,2", "поисковик", " ", "03.04.2024", " "}}));
  // The catalogue's own files are not touched by an export.
  EXPECT_EQ(AnsiCodec::ToUtf8(dir.Read("zamet.rtf")),
            "Заметки\r\nответ: «да», через день\r\n\r\n\r\n");
}

}  // namespace
