#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

// The one place where Windows-1251 bytes (catalogue cells, the program's stored 8-bit texts) and
// UTF-8 (everything GTK shows or takes) meet. ICU is used rather than iconv because glibc's
// table has no mapping for byte 0x98, and every byte must survive a load and a save.
class AnsiCodec {
 public:
  // Every one of the 256 byte values has a character, so this never fails.
  static std::string ToUtf8(std::string_view ansi);

  // Whether the text is ASCII, which has the same bytes in both encodings: such a text needs no
  // conversion either way.
  static bool IsAscii(std::string_view text);

  // The first character that Windows-1251 cannot hold, as the user typed it (UTF-8), or nothing
  // when the whole text fits. Invalid UTF-8 counts as unconvertible too.
  static std::optional<std::string> FirstUnencodable(std::string_view utf8);

  // Converts a text that FirstUnencodable() accepted; throws std::runtime_error otherwise.
  static std::string FromUtf8(std::string_view utf8);

  // Decodes bytes in any code page ICU knows ("windows-1252", "1251", "cp866" ...). Unknown code
  // pages fall back to Windows-1252, as RTF readers do for an unnamed \ansicpg.
  static std::string DecodeCodePage(std::string_view bytes, int codePage);
};

}  // namespace tarvik
