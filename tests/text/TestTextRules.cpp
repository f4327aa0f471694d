// The rules shared by every reader of text: one set of blanks, one lower case, one whole number.
#include "text/TextRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace {

using tarvik::TextRules;

TEST(TextRules, TrimDropsTheSixBlanksAtEitherEndOnly) {
  const struct {
    const char* text;
    const char* trimmed;
  } cases[] = {
      {"  http://site.ru/a \t\r\n", "http://site.ru/a"},
      {"\v\f site.ru\f\v", "site.ru"},
      {"a \t b", "a \t b"},
      {" \t\r\n\v\f", ""},
      {"", ""},
      // Not blanks: a no-break space, a C0 control, a Windows-1251 byte.
      {"\xC2\xA0site.ru\xC2\xA0", "\xC2\xA0site.ru\xC2\xA0"},
      {"\x01site.ru", "\x01site.ru"},
      {"\xA0site.ru", "\xA0site.ru"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextRules::Trim(c.text), c.trimmed);
  }
}

TEST(TextRules, AsciiLowerChangesOnlyAToZ) {
  EXPECT_EQ(TextRules::AsciiLower("HTTP://Site.RU/ПРИМЕР@[]^_`{"), "http://site.ru/ПРИМЕР@[]^_`{");
  // Windows-1251 "А" (0xC0) and "Я" (0xDF) are no ASCII capitals.
  EXPECT_EQ(TextRules::AsciiLower("\xC0\xDFZ"), "\xC0\xDFz");
  EXPECT_EQ(TextRules::AsciiLower(""), "");
}

TEST(TextRules, AWholeNumberIsSpacesASignAndDigitsWithin32Bits) {
  const struct {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"   7", 7},
      {"+5", 5},
      {"-5", -5},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"5 ", std::nullopt},
      {"\t5", std::nullopt},
      {"- 5", std::nullopt},
      {"+-5", std::nullopt},
      {"0x10", std::nullopt},
      {"1e3", std::nullopt},
      {"1,000", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"\xEF\xBC\x95", std::nullopt},  // a full-width five
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextRules::ParseInteger(c.text), c.value);
  }
}

TEST(TextRules, ARefusedNumberNamesItsText) {
  EXPECT_EQ(TextRules::ToInteger(" -12"), -12);
  for (const char* text : {"x1", "", "№ 5"}) {
    SCOPED_TRACE(text);
    try {
      TextRules::ToInteger(text);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
}

}  // namespace
