#include "catalogue/AddressList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "text/AnsiCodec.h"
#include "text/HugePages.h"
#include "text/TextRules.h"
#include "text/UniqueFd.h"

namespace tarvik {
namespace {

bool IsValidUtf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t size = bytes.size();
  for (size_t i = 0; i < size;) {
    // A list is mostly ASCII: eight bytes at a time until a byte above 0x7F.
    if (i + 8 <= size) {
      uint64_t word;
      std::memcpy(&word, s + i, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    // U8_NEXT counts in int32_t: the character is read from a window of its own.
    const size_t window = std::min<size_t>(size - i, 8);
    int32_t at = 0;
    UChar32 c;
    U8_NEXT(s + i, at, static_cast<int32_t>(window), c);
    if (c < 0) return false;
    i += static_cast<size_t>(at);
  }
  return true;
}

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16 code units (after the byte-order mark) as UTF-8; a lone surrogate becomes U+FFFD, which
// the import then refuses as a character the catalogue cannot hold.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  const auto unit = [&](size_t i) -> uint32_t {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
  };
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
      const uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      } else {
        c = 0xFFFD;
      }
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// A text file of any language holds hardly a control character besides tabs and line ends; a
// spreadsheet's own file, a picture or an archive holds many, and NULs.
bool LooksBinary(std::string_view text) {
  const std::string_view sample = text.substr(0, 65536);
  size_t controls = 0;
  for (char ch : sample) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0) return true;
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') || c == 0x7F)
      ++controls;
  }
  return controls > 8 && controls * 100 > sample.size();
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
  if (bytes.substr(0, 2) == "\xFF\xFE") return Utf16ToUtf8(bytes.substr(2), false);
  if (bytes.substr(0, 2) == "\xFE\xFF") return Utf16ToUtf8(bytes.substr(2), true);
  if (IsValidUtf8(bytes)) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return std::string(bytes);
  }
  return AnsiCodec::ToUtf8(bytes);
}

std::string AddressList::ReadFile(const std::string& path) {
  const std::string name = path.substr(path.find_last_of('/') + 1);
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode))
    throw std::runtime_error("Cannot open file " + name);
  std::string bytes;
  // A regular file is read at its size at once; anything else in pieces until it ends.
  size_t size = S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0;
  // Large pages before the first touch: a list of 50 MB is otherwise 12,000 page faults.
  bytes.reserve(size > 0 ? size : 65536);
  AdviseHugePages(bytes.data(), bytes.capacity());
  bytes.resize(size > 0 ? size : 65536);
  size_t have = 0;
  for (;;) {
    if (have == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = ::read(fd.get(), bytes.data() + have, bytes.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw std::runtime_error("Cannot open file " + name);
    if (got == 0) break;
    have += static_cast<size_t>(got);
    if (size > 0 && have == size) break;
  }
  bytes.resize(have);
  return bytes;
}

std::string AddressList::DecodeTextFile(std::string bytes, std::string_view fileName) {
  const std::string name(fileName);
  if (bytes.empty()) throw std::runtime_error("Файл «" + name + "» пуст: в нём нет адресов");
  const bool utf16 = bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0;
  if (!utf16 && LooksBinary(bytes)) {
    throw std::runtime_error("Файл «" + name +
                             "» не текстовый: в нём двоичные данные. Сохраните список как текст "
                             "(CSV или TXT) и прочитайте его снова");
  }
  std::string text;
  if (!utf16 && bytes.compare(0, 3, "\xEF\xBB\xBF") != 0 && IsValidUtf8(bytes)) {
    // The common case keeps its one copy: a list of 50 MB is not doubled.
    text = std::move(bytes);
  } else {
    text = DecodeFile(bytes);
    std::string().swap(bytes);
  }
  if (utf16 && LooksBinary(text)) {
    throw std::runtime_error("Файл «" + name +
                             "» не текстовый: в нём двоичные данные. Сохраните список как текст "
                             "(CSV или TXT) и прочитайте его снова");
  }
  return text;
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

std::string AddressList::WithScheme(std::string_view address) {
  const std::string_view text = TextRules::Trim(address);
  if (text.empty()) return std::string(address);
  // Plain loops rather than find_first_of(), which calls memchr() for every character: a list
  // of a million lines passes here once a line.
  for (size_t i = 0; i + 2 < text.size(); ++i) {
    if (text[i] == ':' && text[i + 1] == '/' && text[i + 2] == '/') return std::string(address);
  }
  // The host runs to the first "/", "?" or "#"; a port may follow it.
  size_t hostEnd = 0;
  while (hostEnd < text.size() && text[hostEnd] != '/' && text[hostEnd] != '?' &&
         text[hostEnd] != '#')
    ++hostEnd;
  std::string_view host = text.substr(0, hostEnd);
  if (const size_t colon = host.find(':'); colon != std::string_view::npos) {
    const std::string_view port = host.substr(colon + 1);
    if (port.empty() ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::string(address);
    host = host.substr(0, colon);
  }
  // Letters (of any script), digits, hyphens and dots, with a dot inside: what a domain is.
  if (host.empty() || host.find('.') == std::string_view::npos || host.front() == '.' ||
      host.back() == '.' || host.front() == '-' || host.find("..") != std::string_view::npos)
    return std::string(address);
  for (char ch : host) {
    const auto c = static_cast<unsigned char>(ch);
    const bool ok = c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                    (c >= 'A' && c <= 'Z') || c == '-' || c == '.';
    if (!ok) return std::string(address);
  }
  std::string withScheme;
  withScheme.reserve(7 + text.size());
  withScheme.append("http://").append(text);
  return withScheme;
}

}  // namespace tarvik
