/*
 * Tests CatalogueExport, which turns the catalogue and its row states into a CSV for spreadsheets
 * and writes it to disk. Csv puts three fixed bytes before the header and derives a state column
 * from the date cell, the answer cell and RowStates. It splits the links answer into a result and
 * a date, and it can take a list of shown rows. Cells that would start a formula get a leading
 * apostrophe, which CatalogueImport takes off again. Write names a file it cannot write and leaves
 * an old one in place.
 */
#include "catalogue/CatalogueExport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/AnswerLog.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueImport.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/RowStates.h"
#include "tests/support/AsOrdinaryUser.h"
#include "tests/support/CsvFile.h"
#include "tests/support/TempDir.h"
#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Cells a hostile list could bring: each would be a formula in a spreadsheet.
const char* const kFormulas[] = {
    "=HYPERLINK(\"http://evil.example/\",\"жми\")",
    "+1+cmd|' /C calc'!A0",
    "-2+3",
    "@SUM(1+1)*cmd|' /C calc'!A0",
    "\tотступ=1",
};

class CatalogueExportTest : public ::testing::Test {
 protected:
  // The six records cover each state: 1 and 3 pending, 2 registered with a dated link answer, 4
  // declined, 5 refused through AnswerLog, 6 marked unreachable. The notes with quotes, commas and
  // a leading space exercise CSV quoting.
  CatalogueExportTest() {
    CatalogueStore(dir.Path()).SetupGrid(grid);
    CatalogueEntry::Add(grid, "http://каталог.рф/add.php?a=1,b=2", "каталог",
                        "сказали \"ждите\", проверка неделю");
    CatalogueEntry::Add(grid, "http://two.ru/", "поисковик", "");
    CatalogueEntry::Add(grid, "http://three.ru/", "рейтинг(счетчик)", " отступ");
    CatalogueEntry::Add(grid, "http://four.ru/", "каталог", "позже; может быть");
    CatalogueEntry::Add(grid, "http://five.ru/", "каталог", "");
    CatalogueEntry::Add(grid, "http://six.ru/", "каталог", "");
    grid.SetCell(Catalogue::kDate, 2, "01.02.2024");
    grid.SetCell(Catalogue::kAnswer, 2, AnsiCodec::FromUtf8("да 03.02.2024"));
    grid.SetCell(Catalogue::kDate, 4, Catalogue::kDeclined);
    grid.SetCell(Catalogue::kDate, 5, "05.02.2024");
    grid.SetCell(Catalogue::kAnswer, 5, AnsiCodec::FromUtf8("нет, обещали"));
    grid.SetCell(Catalogue::kAnswer, 6, AnsiCodec::FromUtf8("недоступен 04.02.2024"));
    states.Answered(5, AnswerLog::Kind::kRefused);
    states.MarkUnreachable({6});
  }
  test::TempDir dir;
  Catalogue grid;
  RowStates states{grid};
};

TEST_F(CatalogueExportTest, ASpreadsheetsCsvReaderGetsStateDateAndLinkInColumnsOfTheirOwn) {
  const std::string csv = CatalogueExport::Csv(grid, states);
  // The export must begin with these three bytes, ahead of the header line.
  ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  const std::string path = dir.File("каталог.csv");
  CatalogueExport::Write(path, csv);
  const Rows expected = {
      {"№", "Адрес (URL)", "Тип", "Заметки", "Состояние", "Дата регистрации", "Ссылку поставили?",
       "Дата проверки ссылки"},
      {"1", "http://каталог.рф/add.php?a=1,b=2", "каталог", "сказали \"ждите\", проверка неделю",
       "ожидает", "", "", ""},
      {"2", "http://two.ru/", "поисковик", "", "зарегистрирован", "01.02.2024", "да", "03.02.2024"},
      {"3", "http://three.ru/", "рейтинг(счетчик)", " отступ", "ожидает", "", "", ""},
      {"4", "http://four.ru/", "каталог", "позже; может быть", "отложен", "", "", ""},
      {"5", "http://five.ru/", "каталог", "", "не буду", "05.02.2024", "нет, обещали", ""},
      {"6", "http://six.ru/", "каталог", "", "недоступен", "", "недоступен", "04.02.2024"},
  };
  // A separate CSV reader parses the written file, so quoting is checked the way another program
  // reads it, not through the exporter's own logic.
  EXPECT_EQ(test::ReadCsvWithPython(path), expected);

  // The shown rows only, in the order shown; the trailing row and the header are never records.
  CatalogueExport::Write(path, CatalogueExport::Csv(grid, states, {3, 1, 8, 0}));
  // Rows 3 and 1 come out in the order given, while 8 and 0 give no line: the header line is still
  // written once.
  EXPECT_EQ(test::ReadCsvWithPython(path), (Rows{expected[0], expected[3], expected[1]}));
}

TEST_F(CatalogueExportTest, CellsThatWouldBeFormulasAreTextInTheFileAndComeBackAsTheyWere) {
  for (const char* formula : kFormulas) {
    // Each formula goes into both type and notes of a new record, with a distinct URL made from
    // the current row count.
    CatalogueEntry::Add(grid, "http://f" + std::to_string(grid.RowCount()) + ".ru/", formula,
                        formula);
  }
  const std::string path = dir.File("формулы.csv");
  CatalogueExport::Write(path, CatalogueExport::Csv(grid, states));
  const Rows read = test::ReadCsvWithPython(path);
  // The header, the six fixture records and one record per formula.
  ASSERT_EQ(read.size(), 1 + 6 + std::size(kFormulas));
  for (size_t i = 0; i < std::size(kFormulas); ++i) {
    const auto& row = read[7 + i];
    // Both the type cell and the notes cell of each formula record are written with an apostrophe
    // in front.
    EXPECT_EQ(row[2], std::string("'") + kFormulas[i]) << i;
    EXPECT_EQ(row[3], std::string("'") + kFormulas[i]) << i;
  }
  // No other cell of the file starts a formula.
  for (const auto& row : read) {
    for (const auto& cell : row) {
      // The rule is checked over every cell, including fixture cells and headers, and CR is in the
      // set as well.
      EXPECT_TRUE(cell.empty() || std::string("=+-@\t\r").find(cell[0]) == std::string::npos)
          << cell;
    }
  }

  // The import takes the apostrophes off: every record's type and notes come back.
  Catalogue other;
  CatalogueStore(dir.Path()).SetupGrid(other);
  CatalogueIndex index(other);
  // substr(3) drops the three leading bytes so the import sees the header first.
  CatalogueImport import(other, index, CatalogueExport::Csv(grid, states).substr(3), true,
                         "каталог");
  const auto result = import.Commit(other, [] {});
  // The six fixture records plus five formula records make eleven added, with none already present
  // and none rejected.
  EXPECT_EQ(CatalogueImport::ReportText(result), "Добавлено: 11, уже были в базе: 0, отклонено: 0");
  ASSERT_EQ(other.RowCount(), grid.RowCount());
  for (int row = 1; row + 1 < grid.RowCount(); ++row) {
    for (int c : {Catalogue::kUrl, Catalogue::kType, Catalogue::kNotes}) {
      // The import trims its cells; the rest comes back byte for byte.
      const std::string expected =
          c == Catalogue::kNotes && row == 3 ? AnsiCodec::FromUtf8("отступ") : grid.Cell(c, row);
      EXPECT_EQ(other.Cell(c, row), expected) << row << " " << c;
    }
  }
}

TEST_F(CatalogueExportTest, TheLinksCellSplitsOnlyBeforeADate) {
  const struct {
    const char* cell;
    const char* result;
    const char* day;
  } cases[] = {
      {"да 03.02.2024", "да", "03.02.2024"},
      {" nofollow  2024-02-03 ", "nofollow", "2024-02-03"},
      {"да", "да", ""},
      {"поставили 3 ссылки", "поставили 3 ссылки", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    // The trailing token is split off only when it is a date, in either dotted or dashed form. A
    // number inside the text stays, and both parts are trimmed.
    EXPECT_EQ(CatalogueExport::SplitLink(c.cell),
              std::make_pair(std::string(c.result), std::string(c.day)))
        << c.cell;
  }
}

TEST_F(CatalogueExportTest, AFileThatCannotBeWrittenIsNamedAndAnOldOneKept) {
  const std::string path = dir.File("old.csv");
  dir.Write("old.csv", "old");
  // Writable by nobody; root is made an ordinary user for the write.
  ::chmod(dir.Path().c_str(), 0555);
  std::string message;
  {
    // A 0555 folder would still be writable for root, so the write runs as an ordinary user.
    test::AsOrdinaryUser user;
    try {
      CatalogueExport::Write(path, CatalogueExport::Csv(grid, states));
    } catch (const std::runtime_error& e) {
      message = e.what();
    }
  }
  // The error names the file that could not be written.
  EXPECT_NE(message.find("old.csv"), std::string::npos) << message;
  ::chmod(dir.Path().c_str(), 0700);
  // The failed write left the old file's contents untouched.
  EXPECT_EQ(dir.Read("old.csv"), "old");
  // WithCsvExtension adds .csv only when the file name has no extension, and a dot in a folder
  // name does not count as one.
  EXPECT_EQ(CatalogueExport::WithCsvExtension("/a/b/список"), "/a/b/список.csv");
  EXPECT_EQ(CatalogueExport::WithCsvExtension("/a.b/список.txt"), "/a.b/список.txt");
}

}  // namespace
}  // namespace tarvik
