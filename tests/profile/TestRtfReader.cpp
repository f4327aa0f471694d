/*
 * Tests RtfReader::FirstParagraph, which returns the first paragraph of an RTF document or plain
 * text file as UTF-8. Fixture files from various word processors are checked against known first
 * paragraphs. Short inline inputs cover control words, Unicode fallbacks, code pages and skipped
 * destinations. Malformed and very deep inputs must give valid UTF-8 or a runtime_error, and never
 * a crash or runaway use. A seeded random fuzz loop checks the same rule.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "profile/RtfReader.h"

namespace tarvik {
namespace {

std::string Fixture(const std::string& name) {
  // TARVIK_TEST_DATA is supplied by the build; binary mode keeps CR bytes and code-page bytes
  // intact.
  std::ifstream in(std::string(TARVIK_TEST_DATA) + "/profile/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + name);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct FixtureCase {
  const char* file;
  const char* firstParagraph;
};

class RtfReaderFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(RtfReaderFixture, GivesTheFirstParagraph) {
  EXPECT_EQ(RtfReader::FirstParagraph(Fixture(GetParam().file)), GetParam().firstParagraph);
}

INSTANTIATE_TEST_SUITE_P(
    OtherPrograms, RtfReaderFixture,
    ::testing::Values(
        // \ansicpg1251 and \'hh, header, footnote separator, info and theme data skipped
        FixtureCase{"word_cp1251.rtf", "Мой сайт – лучший каталог “Мира” (C:\\path\\ {x})"},
        // \uN with \uc1 fallbacks, a Greek font charset, a surrogate pair
        FixtureCase{"wordpad_uc1.rtf", "Привет αβ 😀 日本 café"},
        // \uc0, and a paragraph ended by a backslash before the line break
        FixtureCase{"textedit.rtf", "Привет, TextEdit “quoted”"},
        // \'3f fallbacks, a footnote inside the paragraph
        FixtureCase{"libreoffice.rtf", "Русский 汉字 and a footnote end"},
        FixtureCase{"several_paragraphs.rtf", "First"},
        // the field's result stays, its instruction goes
        FixtureCase{"field.rtf", "See example.org and 1 here"},
        // a table's first paragraph is its first cell
        FixtureCase{"table.rtf", "Cell one"},
        FixtureCase{"pandoc.rtf", "Pandoc emphasis — Привет code"},
        FixtureCase{"abiword.rtf", "Аби Ворд"},
        // each font's \fcharset picks the code page of its \'hh, double-byte included
        FixtureCase{"charsets.rtf", "café αβγ あい šč éй"},
        FixtureCase{"plain_utf8.txt", "Первая строка"},
        FixtureCase{"plain_utf8_bom.txt", "С меткой"},
        FixtureCase{"plain_cp1251.txt", "Первая строка"}),
    [](const ::testing::TestParamInfo<FixtureCase>& info) {
      // gtest accepts only letters, digits and underscores in test names, so word_cp1251.rtf
      // becomes word_cp1251_rtf.
      std::string name = info.param.file;
      for (char& c : name)
        if (!g_ascii_isalnum(c)) c = '_';
      return name;
    });

struct TextCase {
  const char* name;
  std::string input;
  std::string expected;
};

class RtfReaderText : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfReaderText, Reads) {
  EXPECT_EQ(RtfReader::FirstParagraph(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfReaderText,
    ::testing::Values(
        TextCase{"EmptyFile", "", ""}, TextCase{"PlainLf", "one\ntwo", "one"},
        TextCase{"PlainCrOnly", "one\rtwo", "one"}, TextCase{"PlainNoLineEnd", "only", "only"},
        TextCase{"PlainUtf16LeWithoutBom", std::string("a\0b\0\n\0c\0", 8), "ab"},
        TextCase{"PlainUtf16Le", std::string("\xFF\xFE\x1F\x04\x40\x04\r\0x\0", 10), "Пр"},
        TextCase{"RtfAfterWhitespaceAndBom", "\xEF\xBB\xBF \r\n{\\rtf1 text\\par}", "text"},
        TextCase{"NotRtfWithoutTheKeyword", "{\\rtx1 text}", "{\\rtx1 text}"},
        TextCase{"EmptyParagraph", "{\\rtf1\\par second\\par}", ""},
        TextCase{"NoParagraphEnd", "{\\rtf1 last}", "last"},
        TextCase{"LineBreakBecomesLineFeed", "{\\rtf1 a\\line b\\par}", "a\nb"},
        TextCase{"SectionEnds", "{\\rtf1 a\\sect b}", "a"},
        TextCase{"PageBreakEnds", "{\\rtf1 a\\page b}", "a"},
        TextCase{"RowEnds", "{\\rtf1 a\\row b}", "a"},
        TextCase{"ParInSkippedGroupDoesNotEnd", "{\\rtf1 {\\*\\x a\\par}b\\par}", "b"},
        TextCase{"SpecialCharacters",
                 "{\\rtf1 \\tab\\emdash\\endash\\bullet\\lquote\\rquote\\~\\_\\-x}",
                 "\t—–•‘’\xC2\xA0\xE2\x80\x91x"},
        TextCase{"UcTwoSkipsTwoEscapes", "{\\rtf1\\uc2 \\u12354\\'82\\'a0x}", "あx"},
        TextCase{"FallbackSkipCountsControlWordsAsOne", "{\\rtf1\\uc2 \\u1055\\b\\'3fy}", "Пy"},
        TextCase{"FallbackSkipStopsAtGroupEnd", "{\\rtf1\\uc3 {\\u1055?}z}", "Пz"},
        TextCase{"UcIsScopedToItsGroup", "{\\rtf1 {\\uc0 \\u1055}\\u1056?}", "ПР"},
        TextCase{"NegativeUnicode", "{\\rtf1 \\u-3913?}", "\xEF\x82\xB7"},
        TextCase{"PictureAndBinaryDataSkipped",
                 "{\\rtf1 a{\\pict\\pngblip 8950}{\\pict\\bin4 {}\\\\}b\\par}", "ab"},
        TextCase{"RawEightBitText", "{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\\par}", "Пр"},
        TextCase{"MacCodePage", "{\\rtf1\\mac \\'8e\\par}", "é"},
        TextCase{"ObjectAndHeaderSkipped",
                 "{\\rtf1 {\\object{\\*\\objdata 0102}{\\result x}}{\\footer f\\par}y\\par}", "y"},
        TextCase{"ListNumberSkipped", "{\\rtf1 {\\pntext 1.\\tab}{\\listtext 2.}Item\\par}",
                 "Item"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// Each of these once could crash, hang or allocate without bound in a careless reader. Either a
// text or a runtime_error is fine; the expected text is checked where one is given.
struct MalformedCase {
  const char* name;
  std::string input;
  // A non-null value is only checked when the reader returns text.
  const char* expected;  // nullptr: any text or a runtime_error
};

// Builds inputs far too large to write as literals, such as a hundred thousand braces.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * n);
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class RtfReaderMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(RtfReaderMalformed, GivesATextOrACleanFailure) {
  try {
    const std::string text = RtfReader::FirstParagraph(GetParam().input);
    // Every text returned, with or without an expected value, must be valid UTF-8.
    EXPECT_TRUE(g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr));
    if (GetParam().expected) {
      EXPECT_EQ(text, GetParam().expected);
    }
  } catch (const std::runtime_error&) {
    // A runtime_error is accepted only for cases that name no expected text.
    EXPECT_EQ(GetParam().expected, nullptr) << "expected a text, got a failure";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RtfReaderMalformed,
    ::testing::Values(
        MalformedCase{"Truncated", "{\\rtf1\\ansi abc", "abc"},
        MalformedCase{"TruncatedInControlWord", "{\\rtf1 abc\\pa", "abc"},
        MalformedCase{"BackslashAtEnd", "{\\rtf1 abc\\", "abc"},
        MalformedCase{"HexEscapeAtEnd", "{\\rtf1 abc\\'4", "abc"},
        MalformedCase{"HexEscapeNotHex", "{\\rtf1 a\\'zz}", "azz"},
        MalformedCase{"ExtraClosingBraces", "{\\rtf1 abc}}}}} def", "abc"},
        MalformedCase{"UnclosedGroups", "{\\rtf1 {{{abc", "abc"},
        MalformedCase{"DeepNesting", "{\\rtf1 " + Repeat("{", 100000) + "x" + Repeat("}", 100000),
                      "x"},
        MalformedCase{"StateChangingAMillionLevelsDeep",
                      "{\\rtf1 " + Repeat("{\\uc1 {\\uc2 ", 500001) + "x", nullptr},
        MalformedCase{"DeepNestingUnclosed", "{\\rtf1 " + Repeat("{", 100000) + "abc", "abc"},
        MalformedCase{"HugeUnicode", "{\\rtf1 \\u99999999999 x}", "\xEF\xBF\xBD"},
        MalformedCase{"HugeNegativeUnicode", "{\\rtf1 \\u-99999999999 x}", "\xEF\xBF\xBD"},
        MalformedCase{"EndlessDigits", "{\\rtf1 \\u" + Repeat("9", 100000) + " x}", "\xEF\xBF\xBD"},
        MalformedCase{"HugeBin", "{\\rtf1 a\\bin9999999999 xyz}", "a"},
        MalformedCase{"NegativeBin", "{\\rtf1 a\\bin-5 b}", "ab"},
        MalformedCase{"HugeUc", "{\\rtf1 \\uc99999999 \\u1055 abc}", "П"},
        MalformedCase{"HugeCodePageAndFont", "{\\rtf1\\ansicpg99999999999\\f99999999999 \\'e9}",
                      "é"},
        MalformedCase{"UnknownCodePage", "{\\rtf1\\ansicpg4242 \\'e9}", nullptr},
        MalformedCase{"LoneHighSurrogate", "{\\rtf1 \\u-10179?a}",
                      "\xEF\xBF\xBD"
                      "a"},
        MalformedCase{"LoneLowSurrogate", "{\\rtf1 \\u-8704?a}",
                      "\xEF\xBF\xBD"
                      "a"},
        MalformedCase{"HalfDoubleByte", "{\\rtf1{\\fonttbl{\\f0\\fcharset128 M;}}\\f0 \\'82}",
                      nullptr},
        MalformedCase{"EndlessControlWord", "{\\rtf1 \\" + Repeat("a", 100000) + " b}", "b"},
        MalformedCase{"NulBytes", std::string("{\\rtf1 a\0b\\'00c\\u0 d}", 21), "abc"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

// Any depth reads, and every group's state comes back as the groups close, however many lie
// between (the reader keeps no stack frame per group).
TEST(RtfReader, ReadsGroupsNestedAHundredThousandDeep) {
  // Deep enough that one native stack frame per group would overflow.
  constexpr int kDepth = 100000;
  const std::string fonts =
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 A;}{\\f1\\fcharset0 B;}}\\f0 ";
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  } cases[] = {
      {"SameState", "{\\rtf1 a" + Repeat("{", kDepth) + "b" + Repeat("}", kDepth) + "c\\par d}",
       "abc"},
      {"FontChangingAtEveryLevel",
       fonts + Repeat("{\\f1 {\\f0 ", kDepth / 2) + "{\\f1 \\'e9}" + Repeat("}", kDepth) +
           "\\'e9\\par}",
       "éй"},
      {"SkippedDestinationAtTheBottom",
       "{\\rtf1 a" + Repeat("{", kDepth) + "{\\*\\unknown hidden}b" + Repeat("}", kDepth) + "}",
       "ab"},
      {"FallbackCountAtEveryLevel",
       "{\\rtf1 " + Repeat("{\\uc2 {\\uc0 ", kDepth / 2) + Repeat("}", kDepth) + "\\u1046?x}",
       "Жx"},
  };
  // FontChangingAtEveryLevel opens kDepth groups in pairs plus one closed f1 group, so its first
  // escape is read with charset 0 and the second with charset 204 of f0. FallbackCountAtEveryLevel
  // returns to the default count of one, so the question mark is skipped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RtfReader::FirstParagraph(c.input), c.expected);
  }
}

TEST(RtfReader, SurvivesRandomDocuments) {
  // Random documents built from RTF's own punctuation reach the reader's corners quickly.
  const std::string alphabet = "{}\\\\\\''*abcdefuinprt0123456789- ?;\r\n\xe9\xcf";
  const char* words[] = {"\\u",          "\\uc",      "\\bin",  "\\par",         "\\'",
                         "\\f",          "\\fonttbl", "\\*",    "\\fcharset128", "\\cell",
                         "\\ansicpg932", "\\pict",    "\\field"};
  // A fixed seed makes every run build the same 3000 documents, so a failure can be reproduced.
  std::mt19937 random(42);
  for (int round = 0; round < 3000; ++round) {
    std::string doc = "{\\rtf1";
    const int length = static_cast<int>(random() % 300);
    for (int i = 0; i < length; ++i) {
      // About one draw in four adds a whole control word, and the rest add single characters.
      if (random() % 4 == 0) {
        doc += words[random() % (sizeof words / sizeof *words)];
      } else {
        doc += alphabet[random() % alphabet.size()];
      }
    }
    try {
      const std::string text = RtfReader::FirstParagraph(doc);
      // ASSERT stops at the first bad output and prints the document that caused it; a
      // runtime_error is accepted silently.
      ASSERT_TRUE(g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) << doc;
    } catch (const std::runtime_error&) {
    }
  }
}

}  // namespace
}  // namespace tarvik
