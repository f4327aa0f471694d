/*
 * Drives ListReader over pasted text and CSV files, checking each row's address, type and notes,
 * its first line number, the separator found for the whole text, header detection, quoting, and
 * flags for cells outside the taken columns. The reader is built on the whole text, and Separator
 * and Header can be asked before any row is read. Next is then called until it returns false.
 * Tables of cases pair each input with its expected rows and separator.
 */
#include "catalogue/ListReader.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace tarvik {
namespace {

using Row = std::tuple<int, std::string, std::string, std::string>;  // line, address, type, notes

// Next fills the one reused row and returns false once the text runs out. Only line, address, type
// and notes go into the tuple, so the cases compare exactly those four.
std::vector<Row> Read(const std::string& text, bool csvFile) {
  ListReader reader(text, csvFile);
  std::vector<Row> rows;
  ListReader::Row row;
  while (reader.Next(row)) rows.emplace_back(row.line, row.address, row.type, row.notes);
  return rows;
}

// separator is what Separator reports for the whole text. It is 0 when none was chosen, as for
// plain addresses one per line.
struct Case {
  const char* what;
  std::string text;
  bool csvFile;
  char separator;
  std::vector<Row> rows;
};

TEST(ListReaderTest, RowsGiveAddressTypeAndNotesWithTheirRealLineNumbers) {
  const Case cases[] = {
      {"one address a line; blank and # lines still count",
       "http://a.ru\r\n\r\n# комментарий\r\n  http://b.ru  \n\rhttp://c.ru",
       false,
       0,
       {{1, "http://a.ru", "", ""}, {4, "http://b.ru", "", ""}, {6, "http://c.ru", "", ""}}},
      {"commas and semicolons in a pasted address are its own",
       "http://c.ru/?a=1,2\nhttp://d.ru/?b=3;4\n",
       false,
       0,
       {{1, "http://c.ru/?a=1,2", "", ""}, {2, "http://d.ru/?b=3;4", "", ""}}},
      {"cells copied from a spreadsheet",
       "catalog-one.ru\tкаталог\tпервый\r\nwww.catalog-two.ru/add\tпоисковик\t\r\n\t\t\r\n"
       "http://three.ru\r\n",
       false,
       '\t',
       {{1, "catalog-one.ru", "каталог", "первый"},
        {2, "www.catalog-two.ru/add", "поисковик", ""},
        {4, "http://three.ru", "", ""}}},
      {"a spreadsheet's header row is skipped and names the columns",
       "Заметки\tСайт\tТип\r\nзаметка\thttp://a.ru\tрейтинг\r\n",
       false,
       '\t',
       {{2, "http://a.ru", "рейтинг", "заметка"}}},
      {"a pasted header makes semicolons separators",
       "# из таблицы\nАдрес;Тип;Заметки\na.ru;каталог;x\n",
       false,
       ';',
       {{3, "a.ru", "каталог", "x"}}},
      {"a CSV file's quoted fields, with a quote and a line break inside",
       "url,type,notes\n\"http://a.ru/?x=1,2\",каталог,\"сказал \"\"да\"\"\"\n"
       "http://b.ru,,\"две\r\nстроки\"\nhttp://c.ru\n",
       true,
       ',',
       {{2, "http://a.ru/?x=1,2", "каталог", "сказал \"да\""},
        {3, "http://b.ru", "", "две\r\nстроки"},
        {5, "http://c.ru", "", ""}}},
      {"a CSV file without a header: address, type, notes in this order",
       "http://a.ru;каталог;первый;лишнее\r\nhttp://b.ru,поисковик\r\n",
       true,
       ';',
       {{1, "http://a.ru", "каталог", "первый"}, {2, "http://b.ru", "поисковик", ""}}},
      {"the export's own file reads back",
       "№,Адрес (URL),Тип,Заметки,Дата регистрации,Ссылку поставили?\r\n"
       "1,http://a.ru,каталог,\"да, это\",\" \",\r\n",
       true,
       ',',
       {{2, "http://a.ru", "каталог", "да, это"}}},
      {"a stray quote ends with its line",
       "\"http://a.ru\tкаталог\nhttp://b.ru\tпоисковик\n",
       false,
       '\t',
       {{1, "\"http://a.ru", "каталог", ""}, {2, "http://b.ru", "поисковик", ""}}},
      {"a lone header is no row", "Адрес\n", false, 0, {}},
  };
  // A second, fresh reader is asked for its separator without calling Next, so the separator must
  // already be fixed once the reader is built.
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.text, c.csvFile), c.rows) << c.what;
    EXPECT_EQ(ListReader(c.text, c.csvFile).Separator(), c.separator) << c.what;
  }
}

TEST(ListReaderTest, EachRowFindsItsSeparatorAndQuotedSeparatorsNeverSplit) {
  // In these cases a separator inside quotes never splits a field, and each row may split on its
  // own separator even where the file's overall separator differs.
  const Case cases[] = {
      {"one quoted TAB in a semicolon file",
       "Адрес;Тип;Заметки\r\na.ru;каталог;\"с\tтабом\"\r\nb.ru;поисковик;\"x; y\"\r\n",
       true,
       ';',
       {{2, "a.ru", "каталог", "с\tтабом"}, {3, "b.ru", "поисковик", "x; y"}}},
      {"the same without a header, the TAB in the first row",
       "a.ru;каталог;\"с\tтабом\"\nb.ru;поисковик;x\n",
       true,
       ';',
       {{1, "a.ru", "каталог", "с\tтабом"}, {2, "b.ru", "поисковик", "x"}}},
      {"pasted under a semicolon header",
       "Сайт;Тип\n\"a.ru\";\"ка\tталог\"\n",
       false,
       ';',
       {{2, "a.ru", "ка\tталог", ""}}},
      {"rows of one CSV file, each with its own separator",
       "a.ru;каталог;x\nb.ru\tпоисковик\ty\nc.ru,рейтинг,z\n\"d.ru\";\"e,f\"\n"
       "\"e.ru\",\"g;h\"\n",
       true,
       ';',
       {{1, "a.ru", "каталог", "x"},
        {2, "b.ru", "поисковик", "y"},
        {3, "c.ru", "рейтинг", "z"},
        {4, "d.ru", "e,f", ""},
        {5, "e.ru", "g;h", ""}}},
      {"a quoted TAB in rows copied from a spreadsheet",
       "\"a.ru\"\t\"тип\tс табом\"\tn\n",
       false,
       '\t',
       {{1, "a.ru", "тип\tс табом", "n"}}},
      {"a separator in a quoted line break's second line",
       "a.ru;\"две\nстроки; тут\";x\nb.ru;y\n",
       true,
       ';',
       {{1, "a.ru", "две\nстроки; тут", "x"}, {3, "b.ru", "y", ""}}},
      {"an export's guard against formulas comes off, other apostrophes stay",
       "http://a.ru,\"'=HYPERLINK(\"\"http://x\"\")\",'@SUM(1)\nhttp://b.ru,'обычный,'-\n"
       "http://c.ru,\"'\tотступ\",\"'\rстрока\"\n'+http://d.ru\n",
       true,
       ',',
       {{1, "http://a.ru", "=HYPERLINK(\"http://x\")", "@SUM(1)"},
        {2, "http://b.ru", "'обычный", "-"},
        {3, "http://c.ru", "\tотступ", "\rстрока"},
        {5, "+http://d.ru", "", ""}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.text, c.csvFile), c.rows) << c.what;
    EXPECT_EQ(ListReader(c.text, c.csvFile).Separator(), c.separator) << c.what;
  }

  // Pasted addresses whose first rows hold no TAB: a row further down that has one is cells,
  // and semicolons stay the address's own.
  std::string pasted;
  // Sixty addresses holding semicolons but no TAB come before the first row with a TAB. The
  // semicolons must stay part of each address.
  for (int i = 0; i < 60; ++i) pasted += "http://a" + std::to_string(i) + ".ru/?x=1;2\n";
  pasted += "b.ru\tкаталог\n\"c.ru\tне\"\n";
  const std::vector<Row> rows = Read(pasted, false);
  // Sixty plain rows, one row split at its TAB, and one row whose TAB sits inside quotes, so that
  // whole line, quotes and all, is its address.
  ASSERT_EQ(rows.size(), 62u);
  EXPECT_EQ(rows[59], (Row{60, "http://a59.ru/?x=1;2", "", ""}));
  EXPECT_EQ(rows[60], (Row{61, "b.ru", "каталог", ""}));
  EXPECT_EQ(rows[61], (Row{62, "\"c.ru\tне\"", "", ""}));
  // The separator reported for the whole pasted text stays 0, even though one row was split into
  // cells.
  EXPECT_EQ(ListReader(pasted, false).Separator(), 0);
}

TEST(ListReaderTest, TellsRowsWithTextInColumnsItDoesNotTake) {
  const struct {
    const char* what;
    std::string text;
    // One flag per row read, in order, from the row's extraColumns.
    std::vector<bool> extra;
  } cases[] = {
      {"without a header, past the third column",
       "a.ru\tк\tз\tлишнее\nb.ru\tк\tз\t\nc.ru\n",
       {true, false, false}},
      {"a column the header names is known though not taken, an unnamed one is not",
       "№;Адрес;Рейтинг;Дата регистрации\n1;a.ru;;01.02.2024\n2;b.ru;10;\n3;c.ru;;;ещё\n",
       {false, true, true}},
      {"the export's own columns",
       "№,Адрес (URL),Тип,Заметки,Состояние,Дата регистрации,Ссылку поставили?,"
       "Дата проверки ссылки\n1,http://a.ru,каталог,,не буду,01.02.2024,да,03.02.2024\n",
       {false}},
  };
  for (const auto& c : cases) {
    // Every text here is read as a CSV file.
    ListReader reader(c.text, true);
    std::vector<bool> extra;
    for (ListReader::Row row; reader.Next(row);) extra.push_back(row.extraColumns);
    EXPECT_EQ(extra, c.extra) << c.what;
  }
}

// Header is the header line without its line break. A row's source is its raw text, with quotes
// and any quoted line break left in.
TEST(ListReaderTest, TellsTheHeaderAndTheRowsOwnText) {
  const std::string text = "Сайт;Тип\r\nhttp://a.ru;каталог\r\n\"http://b.ru\";\"два\r\nряда\"\r\n";
  ListReader reader(text, false);
  EXPECT_EQ(reader.Header(), "Сайт;Тип");
  ListReader::Row row;
  ASSERT_TRUE(reader.Next(row));
  EXPECT_EQ(row.source, "http://a.ru;каталог");
  ASSERT_TRUE(reader.Next(row));
  EXPECT_EQ(row.source, "\"http://b.ru\";\"два\r\nряда\"");
  EXPECT_EQ(row.line, 3);
  EXPECT_FALSE(reader.Next(row));
  // The text ends with \r\n, so there are four lines and no empty fifth one. "a\rb\nc" has three,
  // because a lone \r breaks a line and the last line counts without a break.
  EXPECT_EQ(reader.LinesRead(), 4);
  EXPECT_EQ(ListReader::CountLines(text), 4u);
  EXPECT_EQ(ListReader::CountLines("a\rb\nc"), 3u);
  // Text added after the rows does not change the header found, and reading it as a CSV file still
  // finds the same header.
  EXPECT_EQ(ListReader(text + "x", true).Header(), "Сайт;Тип");
  // A first line that is already an address and type is a row, so no header is reported.
  EXPECT_EQ(ListReader("http://a.ru;b\n", true).Header(), "");
}

}  // namespace
}  // namespace tarvik
