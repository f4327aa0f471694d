/*
 * Checks that RtfWriter::Write yields a 7-bit RTF document of one paragraph, and that
 * RtfReader::FirstParagraph reads that paragraph back as the text given. The parameterised suite
 * runs the same round trip for each RoundTrip case, and the two plain tests pin the exact escapes
 * and the replacement of invalid UTF-8.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "profile/RtfReader.h"
#include "profile/RtfWriter.h"

namespace tarvik {
namespace {

// The phrase is repeated until the text reaches at least 10000 bytes, so the long case also holds
// braces, backslashes and Cyrillic many times over.
std::string LongText() {
  std::string text;
  while (text.size() < 10000) text += "Длинное описание {проекта} \\ 123 ";
  return text;
}

struct RoundTrip {
  const char* name;
  std::string text;
};

class RtfWriterRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(RtfWriterRoundTrip, ReadsBackUnchangedFromAnAsciiDocument) {
  const std::string document = RtfWriter::Write(GetParam().text);
  // rfind with a start of 0 can match only at position 0, so this checks that the document begins
  // with the RTF header.
  EXPECT_EQ(document.rfind("{\\rtf1", 0), 0u);
  EXPECT_EQ(document.substr(document.size() - 6), "\\par\n}");
  // ASSERT stops at the first byte of 0x80 or above, so one failure is reported per document.
  for (unsigned char c : document) ASSERT_LT(c, 0x80) << "the document must be 7-bit";
  EXPECT_EQ(RtfReader::FirstParagraph(document), GetParam().text);
}

// The lambda names each case after its name field, for example Texts/RtfWriterRoundTrip.Cyrillic.
// The ControlCharacters literal is split after \x01 so that 'b' is not read as part of that hex
// escape, and its length 6 keeps the string exact.
INSTANTIATE_TEST_SUITE_P(
    Texts, RtfWriterRoundTrip,
    ::testing::Values(RoundTrip{"Empty", ""}, RoundTrip{"Long", LongText()},
                      RoundTrip{"BackslashesAndBraces", "C:\\dir\\{x}\\} {{\\par}} \\'e9"},
                      RoundTrip{"Cyrillic", "Привет, мир! Ёжик"},
                      RoundTrip{"Greek", "Καλημέρα κόσμε"}, RoundTrip{"Cjk", "日本語のテキスト"},
                      RoundTrip{"Arabic", "مرحبا بالعالم"},
                      RoundTrip{"Emoji", "😀 👍🏽 𝄞"},
                      RoundTrip{"SpacesAndFallbackLookalikes", "  ? Ж1 ?? x  "},
                      RoundTrip{"TabAndLineFeed", "a\tb\nc"},
                      RoundTrip{"ControlCharacters", std::string("a\x01"
                                                                 "b\rc\x1f",
                                                                 6)},
                      RoundTrip{"NonBmpBoundaries", "\xEF\xBF\xBF \xF4\x8F\xBF\xBF \xC2\x80"}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return info.param.name; });

TEST(RtfWriter, WritesOneParagraphWithStandardEscapes) {
  const std::string document = RtfWriter::Write("Ж{\\}😀");
  // Readers that do not know \u show the '?' fallback; astral characters go as a surrogate pair
  // of signed 16-bit numbers.
  EXPECT_NE(document.find("\\u1046?\\{\\\\\\}\\u-10179?\\u-8704?\\par"), std::string::npos)
      << document;
  int paragraphEnds = 0;
  // The search restarts at at + 1 and counts a \par only when no letter follows it, so a longer
  // control word that starts with par is not taken as a paragraph end. When \par ends the
  // document, document[at + 4] is the string's terminating '\0', which counts.
  for (auto at = document.find("\\par"); at != std::string::npos;
       at = document.find("\\par", at + 1))
    if (!g_ascii_isalpha(document[at + 4])) ++paragraphEnds;
  EXPECT_EQ(paragraphEnds, 1);
}

// A lone \xFF and a lead byte \xC3 cut off at the end must each come back as U+FFFD, whose UTF-8
// form is EF BF BD.
TEST(RtfWriter, WritesInvalidUtf8AsReplacementCharacters) {
  EXPECT_EQ(RtfReader::FirstParagraph(RtfWriter::Write("a\xFF"
                                                       "b\xC3")),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tarvik
