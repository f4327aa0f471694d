// The manual page made from the help text: nothing of the help is lost or changed on the way, and
// nothing in it can be read by roff as a request of its own.
#include "app/ManualPage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace tarvik {
namespace {

// The words a reader of the page sees, in order: requests dropped, font changes and escapes
// taken back to what they print.
std::vector<std::string> ShownWords(const std::string& page) {
  std::string shown;
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".B ", 0) == 0) line = line.substr(3);
    if (!line.empty() && line[0] == '.') continue;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line.compare(i, 2, "\\f") == 0) {
        i += 2;  // \fB, \fI, \fR
      } else if (line.compare(i, 2, "\\-") == 0) {
        shown += '-';
        ++i;
      } else if (line.compare(i, 2, "\\e") == 0) {
        shown += '\\';
        ++i;
      } else if (line.compare(i, 2, "\\&") == 0) {
        ++i;
      } else {
        shown += line[i];
      }
    }
    shown += ' ';
  }
  std::vector<std::string> words;
  std::istringstream in(shown);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

TEST(ManualPage, TheProgramsHelpBecomesItsPageWordForWord) {
  const std::string help = CommandLine::Usage();
  const std::string page = ManualPage::FromHelp(help, "1.2.3", "2026-12-15");
  EXPECT_EQ(page.rfind(".TH TARVIK 1 2026-12-15 \"tarvik 1.2.3\" ", 0), 0u) << page;
  EXPECT_NE(page.find(".SH НАЗВАНИЕ\ntarvik \\- помощник ручной регистрации сайта в каталогах\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find(".SH ОБЗОР\n.B tarvik\n[\\fB\\-\\-check\\fR] [\\fIПАРАМЕТР\\fR]\n"),
            std::string::npos)
      << page;

  // Every option of the help is an item of its own, its name in bold and typed as a minus sign.
  std::istringstream lines(help);
  int options = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  --", 0) != 0) continue;
    ++options;
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    std::string roff;
    for (const char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.find(".TP\n\\fB" + roff + "\\fR"), std::string::npos) << name << "\n" << page;
  }
  EXPECT_GE(options, 4);

  // The reader sees the help's words in the help's order: the usage line's word aside, and the
  // one-line summary twice (the name line, then the description).
  std::vector<std::string> expected = Words(help);
  expected.erase(expected.begin());  // «Использование:»
  const std::vector<std::string> shown = ShownWords(page);
  size_t at = 0;
  for (const std::string& word : expected) {
    while (at < shown.size() && shown[at] != word) ++at;
    ASSERT_LT(at, shown.size()) << "«" << word << "» is missing or out of order\n" << page;
    ++at;
  }
}

TEST(ManualPage, TextThatRoffWouldReadAsMarkupIsWrittenSoThatItPrints) {
  const std::string help =
      "Использование: tarvik [-x] ФАЙЛ\n"
      "Проба.\n"
      ".точка в начале строки\n"
      "'апостроф в начале, обратная \\ черта\n"
      "  -x ФАЙЛ   первая строка\n"
      "            вторая строка\n"
      "\n"
      "После параметров: по-русски.\n";
  const std::string page = ManualPage::FromHelp(help, "0", "2026-01-01");
  EXPECT_NE(
      page.find("\n.PP\n\\&.точка в начале строки\n\\&'апостроф в начале, обратная \\e черта\n"),
      std::string::npos)
      << page;
  EXPECT_NE(
      page.find(".SH ПАРАМЕТРЫ\n.TP\n\\fB\\-x\\fR \\fIФАЙЛ\\fR\nпервая строка\nвторая строка\n"),
      std::string::npos)
      << page;
  // A hyphen inside a word stays one.
  EXPECT_NE(page.find("\n.PP\nПосле параметров: по-русски.\n"), std::string::npos) << page;
  // No line of the page but the requests begins with a dot or an apostrophe.
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    const bool request = line.rfind(".TH ", 0) == 0 || line.rfind(".SH ", 0) == 0 ||
                         line == ".PP" || line == ".TP" || line.rfind(".B ", 0) == 0 ||
                         line == ".nh" || line == ".ad l";
    EXPECT_TRUE(request || (line[0] != '.' && line[0] != '\'')) << line;
  }
}

}  // namespace
}  // namespace tarvik
