/*
 * Splits RTF bytes into tokens one at a time, on demand. Next returns braces, text bytes, \'hh
 * escapes and control symbols itself, and hands control words to ControlWord, which reads the
 * letters, an optional signed number and one delimiting space. The only state is pos_, which
 * always moves past whatever was returned. Token words point into in_, so they are valid only
 * while the input is.
 */
#include "profile/RtfTokenizer.h"

#include <glib.h>

#include <algorithm>

#include "text/TextRules.h"

namespace tarvik {
namespace {

using Token = RtfTokenizer::Token;

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
  if (c <= '9') return c - '0';
  // (c | 0x20) lowers an uppercase letter, so 'B' and 'b' both give 11; only characters IsHex
  // accepts reach here.
  return (c | 0x20) - 'a' + 10;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

Token Of(Token::Kind kind) {
  Token t;
  t.kind = kind;
  return t;
}

Token Byte(Token::Kind kind, int byte) {
  Token t = Of(kind);
  t.byte = static_cast<unsigned char>(byte);
  return t;
}

Token Control(std::string_view word, bool hasParam, long long param) {
  Token t = Of(Token::kControl);
  t.word = word;
  t.hasParam = hasParam;
  t.param = param;
  return t;
}

}  // namespace

std::size_t RtfTokenizer::SkipBomAndSpace(std::string_view bytes) {
  std::size_t pos = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (pos < bytes.size() && TextRules::IsBlank(bytes[pos])) ++pos;
  return pos;
}

RtfTokenizer::Token RtfTokenizer::Next() {
  while (pos_ < in_.size()) {
    const char c = in_[pos_++];
    if (c == '{') return Of(Token::kOpen);
    if (c == '}') return Of(Token::kClose);
    // Raw line breaks are not text, but a backslash before one still becomes the control symbol
    // "\r" or "\n" below.
    if (c == '\r' || c == '\n') continue;
    if (c != '\\') return Byte(Token::kText, static_cast<unsigned char>(c));
    if (pos_ >= in_.size()) break;
    if (in_[pos_] == '\'') {
      ++pos_;
      if (pos_ + 2 > in_.size()) break;  // truncated escape at the end: nothing to decode
      // A malformed escape such as \'zq drops only the \' part, and the two characters are read
      // next as text bytes.
      if (!IsHex(in_[pos_]) || !IsHex(in_[pos_ + 1])) continue;
      pos_ += 2;
      return Byte(Token::kHexByte, HexValue(in_[pos_ - 2]) * 16 + HexValue(in_[pos_ - 1]));
    }
    if (!IsLetter(in_[pos_])) return Control(in_.substr(pos_++, 1), false, 0);
    return ControlWord();
  }
  pos_ = in_.size();
  return Of(Token::kEnd);
}

RtfTokenizer::Token RtfTokenizer::ControlWord() {
  const std::size_t start = pos_;
  while (pos_ < in_.size() && IsLetter(in_[pos_])) ++pos_;
  const std::string_view word = in_.substr(start, pos_ - start);
  bool negative = false;
  bool hasParam = false;
  long long param = 0;
  // A minus counts only before a digit: "\f-x" gives the word f without a parameter, and '-' is
  // read next as text.
  if (pos_ + 1 < in_.size() && in_[pos_] == '-' && g_ascii_isdigit(in_[pos_ + 1])) {
    negative = true;
    ++pos_;
  }
  while (pos_ < in_.size() && g_ascii_isdigit(in_[pos_])) {
    hasParam = true;
    // Clamping at every step keeps param * 10 below about 1e11, so a run of twenty digits ends at
    // kParamLimit without overflow.
    param = std::min(kParamLimit, param * 10 + (in_[pos_] - '0'));
    ++pos_;
  }
  if (negative) param = -param;
  // One space is part of the control word; a second space is text.
  if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
  if (word == "bin") {
    // Binary data is never text, wherever it stands.
    const auto length = static_cast<std::size_t>(std::max(0LL, param));
    // The skip is cut to what is left of the input, and a negative count skips nothing.
    pos_ += std::min(length, in_.size() - pos_);
  }
  return Control(word, hasParam, param);
}

}  // namespace tarvik
