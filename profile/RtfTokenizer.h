#pragma once

#include <cstddef>
#include <string_view>

namespace tarvik {

// RTF as a sequence of tokens, for RtfReader: it knows the syntax (groups, control words and
// symbols with their parameters, escaped bytes, \bin data), not what any word means.
class RtfTokenizer {
 public:
  // One piece of RTF: a group's start or end, a control word or symbol, an escaped byte (\'hh)
  // or a byte of text. The file's own line breaks are not tokens.
  struct Token {
    enum Kind { kEnd, kOpen, kClose, kControl, kHexByte, kText } kind = kEnd;
    std::string_view word;  // kControl: the word, or the one character of a control symbol
    bool hasParam = false;
    long long param = 0;
    unsigned char byte = 0;  // kHexByte, kText
  };

  // Parameters beyond this are nonsense anyway; saturating keeps the arithmetic defined.
  static constexpr long long kParamLimit = 10000000000LL;

  // Reads `in` from its start, past a UTF-8 byte-order mark and whitespace; `in` must outlive it.
  explicit RtfTokenizer(std::string_view in) : in_(in), pos_(SkipBomAndSpace(in)) {}

  // The next token; kEnd at the end of the input, and again after it.
  Token Next();

  // Where a document's text starts: after a UTF-8 byte-order mark and whitespace.
  static std::size_t SkipBomAndSpace(std::string_view bytes);

 private:
  Token ControlWord();

  std::string_view in_;
  std::size_t pos_;
};

}  // namespace tarvik
