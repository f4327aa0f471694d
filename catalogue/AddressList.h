#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// A list of sites as people pass them around: pasted text or a text file, one address a line.
class AddressList {
 public:
  // A file's bytes as UTF-8 text: UTF-16 (little or big endian) when a byte-order mark says so,
  // UTF-8 (its byte-order mark dropped) when they are valid UTF-8, Windows-1251 otherwise.
  static std::string DecodeFile(std::string_view bytes);

  // A list file's bytes, read straight into the string that goes on to DecodeTextFile (a list
  // of 100 MB is not copied on its way). std::runtime_error "Cannot open file NAME" when it cannot
  // be read.
  static std::string ReadFile(const std::string& path);

  // As DecodeFile, but a file that holds no text (a spreadsheet's own format, a picture, an
  // archive) is refused with a message naming `fileName` (std::runtime_error), rather than
  // giving a box of gibberish.
  static std::string DecodeTextFile(std::string bytes, std::string_view fileName);

  // The list's addresses in order: lines end at CR LF, a lone CR or a lone LF; each is trimmed;
  // blank lines and lines starting with "#" are skipped. With `csv` only a line's first field
  // counts (separated by a comma, a semicolon or a tab; quotes removed).
  static std::vector<std::string> Lines(std::string_view utf8, bool csv);

  // Whether a file of this name is read as CSV.
  static bool IsCsvName(std::string_view fileName);

  // An address as people write it, made one a browser opens: a bare domain ("site.ru",
  // "www.site.ru/add.php", "site.ru:8080/") gets "http://"; anything else is returned as given.
  static std::string WithScheme(std::string_view address);
};

}  // namespace tarvik
