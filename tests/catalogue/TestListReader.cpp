#include "catalogue/ListReader.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace tarvik {
namespace {

using Row = std::tuple<int, std::string, std::string, std::string>;  // line, address, type, notes

std::vector<Row> Read(const std::string& text, bool csvFile) {
  ListReader reader(text, csvFile);
  std::vector<Row> rows;
  ListReader::Row row;
  while (reader.Next(row)) rows.emplace_back(row.line, row.address, row.type, row.notes);
  return rows;
}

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
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.text, c.csvFile), c.rows) << c.what;
    EXPECT_EQ(ListReader(c.text, c.csvFile).Separator(), c.separator) << c.what;
  }
}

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
  EXPECT_EQ(reader.LinesRead(), 4);
  EXPECT_EQ(ListReader::CountLines(text), 4u);
  EXPECT_EQ(ListReader::CountLines("a\rb\nc"), 3u);
  EXPECT_EQ(ListReader(text + "x", true).Header(), "Сайт;Тип");
  EXPECT_EQ(ListReader("http://a.ru;b\n", true).Header(), "");
}

}  // namespace
}  // namespace tarvik
