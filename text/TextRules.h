#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

// The small text rules every part of the program shares, so that a line, a name or a number reads
// the same wherever it is read. None depends on the locale.
class TextRules {
 public:
  // Space, tab, line feed, carriage return, vertical tab and form feed: what the C locale calls
  // space. Every blank that ever surrounded a line of ours, and nothing a person would call text.
  static bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  }
  // Without the blanks at either end.
  static std::string_view Trim(std::string_view text);

  // Only A to Z change: UTF-8 and Windows-1251 bytes pass unchanged.
  static char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  static std::string AsciiLower(std::string_view text);

  // The value of a hexadecimal digit in either case, -1 for any other character: percent
  // escapes and the number forms of an address.
  static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // A whole number as the catalogue's count file holds it: spaces, then an optional sign, then
  // decimal digits and nothing after them, within the signed 32-bit range. Nothing otherwise.
  static std::optional<std::int32_t> ParseInteger(std::string_view text);
  // The message for a text ParseInteger() refuses, naming it (UTF-8).
  static std::string NotAnIntegerMessage(std::string_view utf8);
  // ParseInteger() of a UTF-8 text, throwing std::runtime_error with NotAnIntegerMessage().
  static std::int32_t ToInteger(std::string_view utf8);
};

}  // namespace tarvik
