#include "catalogue/AddressList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

using Lines = std::vector<std::string>;

TEST(AddressListTest, LinesEndAnyWayAndBlankAndCommentLinesAreSkipped) {
  const std::string text =
      "http://a.ru\r\nhttp://b.ru\nhttp://c.ru\rhttp://d.ru\r\n\r\n   \n# комментарий\n"
      "  #http://skipped.ru\n\thttp://e.ru  \nhttp://f.ru";
  EXPECT_EQ(AddressList::Lines(text, false), (Lines{"http://a.ru", "http://b.ru", "http://c.ru",
                                                    "http://d.ru", "http://e.ru", "http://f.ru"}));
  EXPECT_TRUE(AddressList::Lines("", false).empty());
  EXPECT_TRUE(AddressList::Lines("\r\n\n\r", false).empty());
}

TEST(AddressListTest, ACsvFileGivesItsFirstColumn) {
  const std::string text =
      "http://a.ru,каталог,заметка\r\n"
      "http://b.ru;поисковик\r\n"
      "\"http://c.ru/?a=1,2\",x\r\n"
      "http://d.ru\tx\r\n"
      ",пустой адрес\r\n";
  EXPECT_EQ(AddressList::Lines(text, true),
            (Lines{"http://a.ru", "http://b.ru", "http://c.ru/?a=1,2", "http://d.ru"}));
  // Outside CSV a comma is part of the line.
  EXPECT_EQ(AddressList::Lines("http://c.ru/?a=1,2", false), (Lines{"http://c.ru/?a=1,2"}));
  EXPECT_TRUE(AddressList::IsCsvName("sites.CSV"));
  EXPECT_FALSE(AddressList::IsCsvName("sites.txt"));
}

TEST(AddressListTest, FilesAreReadAsUtf8OrWindows1251) {
  const std::string utf8 = "http://пример.рф/\r\n";
  EXPECT_EQ(AddressList::DecodeFile(utf8), utf8);
  EXPECT_EQ(AddressList::DecodeFile("\xEF\xBB\xBF" + utf8), utf8);
  EXPECT_EQ(AddressList::DecodeFile(AnsiCodec::FromUtf8(utf8)), utf8);
  EXPECT_EQ(AddressList::DecodeFile("http://a.ru"), "http://a.ru");
}

}  // namespace
}  // namespace tarvik
