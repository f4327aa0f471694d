#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// A list of sites as people pass them around: pasted text or a text file, one address a line.
class AddressList {
 public:
  // A file's bytes as UTF-8 text: UTF-8 (its byte-order mark dropped) when they are valid
  // UTF-8, Windows-1251 otherwise.
  static std::string DecodeFile(std::string_view bytes);

  // The list's addresses in order: lines end at CR LF, a lone CR or a lone LF; each is trimmed;
  // blank lines and lines starting with "#" are skipped. With `csv` only a line's first field
  // counts (separated by a comma, a semicolon or a tab; quotes removed).
  static std::vector<std::string> Lines(std::string_view utf8, bool csv);

  // Whether a file of this name is read as CSV.
  static bool IsCsvName(std::string_view fileName);
};

}  // namespace tarvik
