/*
 * Trims blanks, lowers ASCII letters and parses decimal integers, all without consulting the
 * locale. ToInteger wraps ParseInteger and throws its message.
 */
#include "text/TextRules.h"

#include <stdexcept>

namespace tarvik {

std::string_view TextRules::Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string TextRules::AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

std::optional<std::int32_t> TextRules::ParseInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Empty text, spaces alone or a bare sign are refused here.
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    // Trailing spaces are refused as well: "12 " gives nothing.
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // The bound 2^31 lets "-2147483648" through, since its digits reach exactly 2147483648. Any
    // larger value stops here, long before int64 could overflow.
    if (value > std::int64_t{1} << 31) return std::nullopt;  // before it can overflow
  }
  if (negative) value = -value;
  // Positive 2147483648 ends here: it passed the loop's bound but is above INT32_MAX.
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::string TextRules::NotAnIntegerMessage(std::string_view utf8) {
  return "'" + std::string(utf8) + "' is not a valid integer value";
}

std::int32_t TextRules::ToInteger(std::string_view utf8) {
  const std::optional<std::int32_t> value = ParseInteger(utf8);
  if (!value) throw std::runtime_error(NotAnIntegerMessage(utf8));
  return *value;
}

}  // namespace tarvik
