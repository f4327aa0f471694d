#include "app/FailureMessage.h"

namespace tarvik {

std::string FailureMessage::WithFullStop(const std::string& utf8) {
  if (utf8.empty()) return utf8;
  // The last character is what counts, not its last byte: step back over UTF-8 continuation
  // bytes. Every multi-byte character's code is above that of ".".
  std::size_t start = utf8.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80) --start;
  const unsigned char lead = static_cast<unsigned char>(utf8[start]);
  const bool above = lead >= 0x80 || lead > static_cast<unsigned char>('.');
  return above ? utf8 + "." : utf8;
}

}  // namespace tarvik
