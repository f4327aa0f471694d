#pragma once

#include <string>

namespace tarvik {

// Prose shortened for a box that takes so many characters (Unicode characters, as an entry
// counts them): cut at the last whole word, never inside one.
class WordCut {
 public:
  // The text's length in characters; invalid UTF-8 counts byte by byte.
  static int Length(const std::string& utf8);

  // The longest start of `utf8` that ends at a whole word and is at most `maxChars` characters,
  // without the spaces and list separators a cut leaves at its end. When not even the first word
  // fits, as many whole characters as fit. A text that fits is returned as it is.
  static std::string Fit(const std::string& utf8, int maxChars);
};

}  // namespace tarvik
