#pragma once

#include <string>

namespace tarvik {

// Writes a profile field as an RTF 1 document whose only paragraph is the text. Everything
// outside 7-bit ASCII goes out as \uN with a '?' fallback, so the file is pure ASCII and reads
// back the same in any RTF reader, whatever code page it assumes.
class RtfWriter {
 public:
  // `utf8` is the field's text; invalid UTF-8 sequences are written as U+FFFD. A line feed is
  // written as \line, which RtfReader turns back into a line feed.
  static std::string Write(const std::string& utf8);
};

}  // namespace tarvik
