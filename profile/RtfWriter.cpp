#include "profile/RtfWriter.h"

#include <glib.h>

#include <cstdint>
#include <cstdio>

namespace tarvik {
namespace {

void AppendUnit(std::string& out, unsigned unit) {
  // RTF's \u parameter is a signed 16-bit number.
  const int value = unit > 0x7FFF ? static_cast<int>(unit) - 0x10000 : static_cast<int>(unit);
  out += "\\u";
  out += std::to_string(value);
  out += '?';
}

void AppendHex(std::string& out, unsigned char byte) {
  char buf[5];
  // The five-byte buffer holds the backslash, the quote, two hex digits and the NUL.
  std::snprintf(buf, sizeof buf, "\\'%02x", byte);
  out += buf;
}

}  // namespace

std::string RtfWriter::Write(const std::string& utf8) {
  std::string out =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Sans;}}\n"
      "\\uc1\\pard\\plain\\f0 ";
  out.reserve(out.size() + utf8.size() * 2 + 16);
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte < 0x80) {
      ++p;
      switch (byte) {
        case '\\':
        case '{':
        case '}':
          out += '\\';
          out += static_cast<char>(byte);
          break;
        case '\t':
          out += "\\tab ";
          break;
        case '\n':
          out += "\\line ";
          break;
        default:
          // Other control characters would be dropped by readers as raw bytes (CR and LF are
          // ignored in RTF text), so they are escaped.
          if (byte < 0x20) {
            AppendHex(out, byte);
          } else {
            out += static_cast<char>(byte);
          }
      }
      continue;
    }
    gunichar c = g_utf8_get_char_validated(p, end - p);
    // -1 marks an invalid sequence and -2 an incomplete one; stepping one byte makes each bad byte
    // its own U+FFFD.
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      c = 0xFFFD;
      ++p;
    } else {
      p = g_utf8_next_char(p);
    }
    if (c >= 0x10000) {
      const unsigned v = c - 0x10000;
      AppendUnit(out, 0xD800 + (v >> 10));
      AppendUnit(out, 0xDC00 + (v & 0x3FF));
    } else {
      AppendUnit(out, c);
    }
  }
  out += "\\par\n}";
  return out;
}

}  // namespace tarvik
