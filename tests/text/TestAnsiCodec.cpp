/*
 * Checks AnsiCodec both ways. Each single byte, and all 256 together, must survive ToUtf8 followed
 * by FromUtf8. Listed byte and text pairs must convert in both directions. For text holding
 * something outside the encoding, FirstUnencodable must name the first such character and FromUtf8
 * must throw.
 */
#include "text/AnsiCodec.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tarvik {
namespace {

TEST(AnsiCodecTest, EveryByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = AnsiCodec::ToUtf8(byte);
    // A byte's own decoding must never be reported as unencodable.
    EXPECT_FALSE(AnsiCodec::FirstUnencodable(utf8).has_value()) << b;
    EXPECT_EQ(AnsiCodec::FromUtf8(utf8), byte) << b;
  }
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(AnsiCodec::FromUtf8(AnsiCodec::ToUtf8(all)), all);
}

TEST(AnsiCodecTest, KnownCharacters) {
  const struct {
    std::string ansi, utf8;
  } cases[] = {{"\xB9", "№"},          {"\x98", "\xC2\x98"}, {"\x88", "€"},
               {"\xA8\xB8", "Ёё"},     {"\xC0\xFF", "Ая"},   {"http://a.ru", "http://a.ru"},
               {"\xD2\xE8\xEF", "Тип"}};
  for (const auto& c : cases) {
    EXPECT_EQ(AnsiCodec::ToUtf8(c.ansi), c.utf8);
    EXPECT_EQ(AnsiCodec::FromUtf8(c.utf8), c.ansi);
  }
}

TEST(AnsiCodecTest, UnencodableCharactersAreNamedAndRefused) {
  const struct {
    std::string text, bad;
  } cases[] = {{"abc日x", "日"}, {"ok 😀", "😀"}, {"Привет ✓", "✓"}, {"bad \xFF byte", "\xFF"}};
  for (const auto& c : cases) {
    auto bad = AnsiCodec::FirstUnencodable(c.text);
    ASSERT_TRUE(bad.has_value()) << c.text;
    EXPECT_EQ(*bad, c.bad);
    EXPECT_THROW(AnsiCodec::FromUtf8(c.text), std::runtime_error);
  }
}

}  // namespace
}  // namespace tarvik
