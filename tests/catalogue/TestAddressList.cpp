#include "catalogue/AddressList.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

using Lines = std::vector<std::string>;

// CRLF, LF and a lone CR each end a line, and the last line needs no ending. Lines are trimmed of
// spaces and tabs. Blank lines and lines starting with "#" after leading blanks are dropped.
TEST(AddressListTest, LinesEndAnyWayAndBlankAndCommentLinesAreSkipped) {
  const std::string text =
      "http://a.ru\r\nhttp://b.ru\nhttp://c.ru\rhttp://d.ru\r\n\r\n   \n# комментарий\n"
      "  #http://skipped.ru\n\thttp://e.ru  \nhttp://f.ru";
  EXPECT_EQ(AddressList::Lines(text, false), (Lines{"http://a.ru", "http://b.ru", "http://c.ru",
                                                    "http://d.ru", "http://e.ru", "http://f.ru"}));
  EXPECT_TRUE(AddressList::Lines("", false).empty());
  EXPECT_TRUE(AddressList::Lines("\r\n\n\r", false).empty());
}

// Comma, semicolon and tab each end the first column, and a quoted field keeps its comma. A row
// whose first field is empty gives nothing.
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

// UTF-8 passes unchanged and loses its byte order mark. Windows-1251 bytes, made by AnsiCodec from
// the same text, come back as that UTF-8; plain ASCII is left alone.
TEST(AddressListTest, FilesAreReadAsUtf8OrWindows1251) {
  const std::string utf8 = "http://пример.рф/\r\n";
  EXPECT_EQ(AddressList::DecodeFile(utf8), utf8);
  EXPECT_EQ(AddressList::DecodeFile("\xEF\xBB\xBF" + utf8), utf8);
  EXPECT_EQ(AddressList::DecodeFile(AnsiCodec::FromUtf8(utf8)), utf8);
  EXPECT_EQ(AddressList::DecodeFile("http://a.ru"), "http://a.ru");
}

// Each buffer is 28 bytes: a 2-byte mark, 10 for "a.ru\t", 8 for "сайт", 4 for CRLF and 4 for the
// surrogate pair. The length is passed explicitly because the bytes contain NULs.
TEST(AddressListTest, Utf16FilesAreReadAndFilesOfNoTextRefusedByName) {
  // "a.ru\tсайт\r\n" and a character beyond the BMP, little and big endian behind their marks.
  const std::string le(
      "\xFF\xFE"
      "a\0.\0r\0u\0\t\0\x41\x04\x30\x04\x39\x04\x42\x04\r\0\n\0"
      "\x3D\xD8\x00\xDE",
      28);
  const std::string be(
      "\xFE\xFF"
      "\0a\0.\0r\0u\0\t\x04\x41\x04\x30\x04\x39\x04\x42\0\r\0\n"
      "\xD8\x3D\xDE\x00",
      28);
  for (const auto& bytes : {le, be}) {
    EXPECT_EQ(AddressList::DecodeTextFile(bytes, "list.txt"), "a.ru\tсайт\r\n\U0001F600");
  }
  // Six bytes: the mark, "a", and a high surrogate with no low half after it, which decodes to
  // U+FFFD.
  EXPECT_EQ(AddressList::DecodeFile(std::string("\xFF\xFE"
                                                "a\0\x00\xD8",
                                                6)),
            "a\uFFFD");

  // Two binary file headers, a run of 200 control bytes ahead of an address, and an empty file.
  // Each must throw runtime_error whose message names the file in «» with its reason.
  struct Refused {
    std::string bytes;
    const char* fragment;
  } refused[] = {
      {std::string("PK\x03\x04\x14\0\x06\0\x08\0\0\0!\0", 14), "«sites.xlsx» не текстовый"},
      {std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "«sites.xlsx» не текстовый"},
      {std::string(200, '\x01') + "http://a.ru", "«sites.xlsx» не текстовый"},
      {"", "«sites.xlsx» пуст"},
  };
  // A case that returns instead of throwing is a failure; a thrown message must contain the
  // fragment.
  for (const auto& r : refused) {
    try {
      AddressList::DecodeTextFile(r.bytes, "sites.xlsx");
      ADD_FAILURE() << r.fragment;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(r.fragment), std::string::npos) << e.what();
    }
  }
  // A stray control character or two leave a text a text.
  EXPECT_EQ(AddressList::DecodeTextFile("http://a.ru\x1A\n", "a.txt"), "http://a.ru\x1A\n");
}

TEST(AddressListTest, BareDomainsGetHttpAndAnythingElseStaysAsWritten) {
  const struct {
    const char* given;
    const char* made;
  } cases[] = {
      {"catalog-two.ru", "http://catalog-two.ru"},
      {"www.catalog-three.ru/submit", "http://www.catalog-three.ru/submit"},
      {"каталог.рф/?a=1", "http://каталог.рф/?a=1"},
      {"site.ru:8080/add", "http://site.ru:8080/add"},
      {"127.0.0.1:8602/dir1", "http://127.0.0.1:8602/dir1"},
      {"https://a.ru", "https://a.ru"},
      {"ftp://files.ru", "ftp://files.ru"},
      {"mailto:me@site.ru", "mailto:me@site.ru"},
      {"javascript:alert(1)", "javascript:alert(1)"},
      {"localhost", "localhost"},
      {"www.", "www."},
      {"два слова.ru", "два слова.ru"},
      {".ru", ".ru"},
      {"a..ru", "a..ru"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AddressList::WithScheme(c.given), c.made) << c.given;
}

}  // namespace
}  // namespace tarvik
