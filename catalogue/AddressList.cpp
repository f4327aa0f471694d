#include "catalogue/AddressList.h"

#include <unicode/utf8.h>

#include "text/AnsiCodec.h"
#include "text/TextRules.h"

namespace tarvik {
namespace {

bool IsValidUtf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  const int32_t length = static_cast<int32_t>(bytes.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

std::string FirstField(std::string_view line) {
  line = TextRules::Trim(line);
  std::string field;
  if (!line.empty() && line.front() == '"') {
    // A quoted field: "" inside stands for one quote.
    for (size_t i = 1; i < line.size(); ++i) {
      if (line[i] == '"') {
        if (i + 1 < line.size() && line[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          break;
        }
      } else {
        field += line[i];
      }
    }
    return std::string(TextRules::Trim(field));
  }
  return std::string(TextRules::Trim(line.substr(0, line.find_first_of(",;\t"))));
}

}  // namespace

std::string AddressList::DecodeFile(std::string_view bytes) {
  if (IsValidUtf8(bytes)) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return std::string(bytes);
  }
  return AnsiCodec::ToUtf8(bytes);
}

std::vector<std::string> AddressList::Lines(std::string_view utf8, bool csv) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < utf8.size()) {
    size_t end = utf8.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = utf8.size();
    const std::string_view raw = TextRules::Trim(utf8.substr(start, end - start));
    if (!raw.empty() && raw.front() != '#') {
      std::string line = csv ? FirstField(raw) : std::string(raw);
      if (!line.empty()) lines.push_back(std::move(line));
    }
    start = end + (utf8.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

bool AddressList::IsCsvName(std::string_view fileName) {
  if (fileName.size() < 4) return false;
  return TextRules::AsciiLower(fileName.substr(fileName.size() - 4)) == ".csv";
}

}  // namespace tarvik
