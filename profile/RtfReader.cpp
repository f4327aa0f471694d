#include "profile/RtfReader.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

// Real documents nest a few dozen groups at most; a limit keeps hostile input from growing the
// group stack without bound.
constexpr std::size_t kMaxDepth = 1000;
// Parameters beyond this are nonsense anyway; saturating keeps the arithmetic defined.
constexpr long long kParamLimit = 10000000000LL;

constexpr std::string_view kSkippedDestinations[] = {
    "aftncn",
    "aftnsep",
    "aftnsepc",
    "annotation",
    "atnauthor",
    "atndate",
    "atnid",
    "author",
    "background",
    "bkmkend",
    "bkmkstart",
    "buptim",
    "colortbl",
    "colorschememapping",
    "comment",
    "creatim",
    "datastore",
    "do",
    "doccomm",
    "docvar",
    "expandedcolortbl",
    "falt",
    "filetbl",
    "fldinst",
    "footer",
    "footerf",
    "footerl",
    "footerr",
    "footnote",
    "ftncn",
    "ftnsep",
    "ftnsepc",
    "generator",
    "header",
    "headerf",
    "headerl",
    "headerr",
    "info",
    "keycode",
    "keywords",
    "latentstyles",
    "listoverridetable",
    "listpicture",
    "listtable",
    "listtext",
    "mmathPr",
    "nonshppict",
    "object",
    "objdata",
    "operator",
    "panose",
    "passwordhash",
    "pgdsctbl",
    "pict",
    "pn",
    "pnseclvl",
    "pntext",
    "printim",
    "private",
    "revtbl",
    "revtim",
    "rsidtbl",
    "shp",
    "shpinst",
    "shppict",
    "stylesheet",
    "subject",
    "tc",
    "template",
    "themedata",
    "title",
    "txe",
    "upr",
    "userprops",
    "wgrffmtfilter",
    "xe",
    "xmlnstbl",
};

struct Special {
  std::string_view word;
  gunichar c;
};
constexpr Special kSpecials[] = {
    {"bullet", 0x2022},  {"emdash", 0x2014},    {"emspace", 0x2003},   {"endash", 0x2013},
    {"enspace", 0x2002}, {"ldblquote", 0x201C}, {"line", '\n'},        {"lquote", 0x2018},
    {"ltrmark", 0x200E}, {"qmspace", 0x2005},   {"rdblquote", 0x201D}, {"rquote", 0x2019},
    {"rtlmark", 0x200F}, {"tab", '\t'},         {"zwbo", 0x200B},      {"zwj", 0x200D},
    {"zwnj", 0x200C},
};

constexpr std::string_view kParagraphEnds[] = {"cell", "column", "nestcell", "page",
                                               "par",  "row",    "sect"};

template <std::size_t N>
bool Contains(const std::string_view (&list)[N], std::string_view word) {
  return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

// Windows code page of a font's \fcharset; 0 means "the document's code page".
int CodePageForCharset(long long charset) {
  switch (charset) {
    case 0:
      return 1252;
    case 128:
      return 932;
    case 129:
      return 949;
    case 134:
      return 936;
    case 136:
      return 950;
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 163:
      return 1258;
    case 177:
      return 1255;
    case 178:
      return 1256;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 222:
      return 874;
    case 238:
      return 1250;
    default:
      return 0;
  }
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
  if (c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void AppendUtf8(std::string& out, gunichar c) {
  char buf[6];
  out.append(buf, g_unichar_to_utf8(c, buf));
}

std::size_t SkipBomAndSpace(std::string_view bytes) {
  std::size_t pos = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (pos < bytes.size() &&
         (bytes[pos] == ' ' || bytes[pos] == '\t' || bytes[pos] == '\r' || bytes[pos] == '\n'))
    ++pos;
  return pos;
}

struct Group {
  bool skip = false;       // not body text: its text and its paragraph ends are dropped
  bool fontTable = false;  // inside \fonttbl: font numbers and charsets are collected
  int uc = 1;              // fallback characters after each \u
  long long font = -1;     // -1: the document's default font
};

class Parser {
 public:
  explicit Parser(std::string_view in) : in_(in) {}

  std::string Run() {
    pos_ = SkipBomAndSpace(in_);
    bool started = false;
    while (pos_ < in_.size() && !done_) {
      const char c = in_[pos_];
      if (c == '{') {
        ++pos_;
        pendingSkip_ = 0;
        Flush();
        if (started) {
          if (stack_.size() >= kMaxDepth) throw std::runtime_error("RTF groups nested too deep");
          stack_.push_back(cur_);
        }
        started = true;
      } else if (c == '}') {
        ++pos_;
        pendingSkip_ = 0;
        Flush();
        if (stack_.empty()) break;  // the end of the document
        cur_ = stack_.back();
        stack_.pop_back();
      } else if (c == '\\') {
        ++pos_;
        ControlSequence();
      } else if (c == '\r' || c == '\n') {
        ++pos_;  // line breaks of the file itself are not text
      } else {
        ++pos_;
        TextByte(static_cast<unsigned char>(c));
      }
    }
    Flush();
    if (highSurrogate_) AppendUtf8(out_, 0xFFFD);
    return out_;
  }

 private:
  void ControlSequence() {
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (!IsLetter(c)) {
      ++pos_;
      ControlSymbol(c);
      return;
    }
    const std::size_t start = pos_;
    while (pos_ < in_.size() && IsLetter(in_[pos_])) ++pos_;
    const std::string_view word = in_.substr(start, pos_ - start);
    bool negative = false;
    bool hasParam = false;
    long long param = 0;
    if (pos_ + 1 < in_.size() && in_[pos_] == '-' && g_ascii_isdigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    while (pos_ < in_.size() && g_ascii_isdigit(in_[pos_])) {
      hasParam = true;
      param = std::min(kParamLimit, param * 10 + (in_[pos_] - '0'));
      ++pos_;
    }
    if (negative) param = -param;
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    ControlWord(word, hasParam, param);
  }

  void ControlWord(std::string_view word, bool hasParam, long long param) {
    if (word == "bin") {
      // Binary data is never text, wherever it stands.
      const auto length = static_cast<std::size_t>(std::max(0LL, param));
      pos_ += std::min(length, in_.size() - pos_);
      if (pendingSkip_ > 0) --pendingSkip_;
      return;
    }
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    if (word == "fonttbl") {
      cur_.skip = true;
      cur_.fontTable = true;
      return;
    }
    if (cur_.fontTable) {
      if (word == "f" && hasParam) {
        definedFont_ = param;
      } else if (word == "fcharset" && definedFont_ >= 0) {
        fontCodePage_[definedFont_] = CodePageForCharset(param);
      } else if (word == "cpg" && definedFont_ >= 0 && param > 0 && param < 100000) {
        fontCodePage_[definedFont_] = static_cast<int>(param);
      }
      return;
    }
    if (Contains(kSkippedDestinations, word)) {
      cur_.skip = true;
      return;
    }
    if (word == "uc") {
      cur_.uc = static_cast<int>(std::clamp(param, 0LL, 100LL));
      return;
    }
    if (word == "u") {
      if (!hasParam) return;
      if (!cur_.skip) Unicode(param);
      pendingSkip_ = cur_.uc;
      return;
    }
    if (word == "ansicpg") {
      if (param > 0 && param < 100000) documentCodePage_ = static_cast<int>(param);
      return;
    }
    if (word == "mac") documentCodePage_ = 10000;
    if (word == "pc") documentCodePage_ = 437;
    if (word == "pca") documentCodePage_ = 850;
    if (word == "deff") defaultFont_ = param;
    if (word == "f" && hasParam) cur_.font = param;
    if (word == "plain") cur_.font = -1;
    if (cur_.skip) return;
    if (Contains(kParagraphEnds, word)) {
      done_ = true;
      return;
    }
    for (const Special& s : kSpecials) {
      if (s.word == word) {
        CodePoint(s.c);
        return;
      }
    }
  }

  void ControlSymbol(char c) {
    if (c == '\'') {
      if (pos_ + 2 > in_.size()) {
        pos_ = in_.size();  // truncated escape at the end: nothing to decode
        return;
      }
      if (!IsHex(in_[pos_]) || !IsHex(in_[pos_ + 1])) return;
      const auto byte =
          static_cast<unsigned char>(HexValue(in_[pos_]) * 16 + HexValue(in_[pos_ + 1]));
      pos_ += 2;
      if (pendingSkip_ > 0) {
        --pendingSkip_;
        return;
      }
      if (!cur_.skip) CodePageByte(byte);
      return;
    }
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    if (c == '*') {
      cur_.skip = true;
      return;
    }
    if (cur_.skip) return;
    switch (c) {
      case '\\':
      case '{':
      case '}':
        CodePoint(static_cast<unsigned char>(c));
        break;
      case '~':
        CodePoint(0x00A0);
        break;
      case '_':
        CodePoint(0x2011);
        break;
      case '\t':
        CodePoint('\t');
        break;
      case '\r':
      case '\n':
        // A backslash before a line break is a paragraph end (TextEdit writes them).
        done_ = true;
        break;
      default:
        break;  // \- optional hyphen, \| \: index marks
    }
  }

  void TextByte(unsigned char byte) {
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    if (cur_.skip) return;
    if (byte < 0x80) {
      CodePoint(byte);
    } else {
      CodePageByte(byte);  // some writers put 8-bit text in unescaped
    }
  }

  void Unicode(long long n) {
    if (n < 0) n += 0x10000;
    if (n < 0 || n > 0x10FFFF) {
      CodePoint(0xFFFD);
    } else if (n >= 0xD800 && n <= 0xDBFF) {
      Flush();
      if (highSurrogate_) AppendUtf8(out_, 0xFFFD);
      highSurrogate_ = static_cast<gunichar>(n);
    } else if (n >= 0xDC00 && n <= 0xDFFF) {
      if (highSurrogate_) {
        const gunichar c = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (n - 0xDC00);
        highSurrogate_ = 0;
        CodePoint(c);
      } else {
        CodePoint(0xFFFD);
      }
    } else {
      CodePoint(static_cast<gunichar>(n));
    }
  }

  void CodePoint(gunichar c) {
    if (c == 0) return;  // a field cannot hold NUL: the entry would cut the text there
    Flush();
    if (highSurrogate_) {
      AppendUtf8(out_, 0xFFFD);
      highSurrogate_ = 0;
    }
    if (c < 0x80) {
      out_ += static_cast<char>(c);
    } else {
      AppendUtf8(out_, c);
    }
  }

  int CurrentCodePage() const {
    const long long font = cur_.font >= 0 ? cur_.font : defaultFont_;
    if (font >= 0) {
      auto it = fontCodePage_.find(font);
      if (it != fontCodePage_.end() && it->second > 0) return it->second;
    }
    return documentCodePage_;
  }

  // Bytes of one code page are gathered so that double-byte code pages see both halves of a
  // character together.
  void CodePageByte(unsigned char byte) {
    if (byte == 0) return;
    const int codePage = CurrentCodePage();
    if (!bytes_.empty() && codePage != bytesCodePage_) Flush();
    if (bytes_.empty() && highSurrogate_) {
      AppendUtf8(out_, 0xFFFD);
      highSurrogate_ = 0;
    }
    bytes_ += static_cast<char>(byte);
    bytesCodePage_ = codePage;
  }

  void Flush() {
    if (bytes_.empty()) return;
    out_ += AnsiCodec::DecodeCodePage(bytes_, bytesCodePage_);
    bytes_.clear();
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  std::vector<Group> stack_;
  Group cur_;
  bool done_ = false;
  int pendingSkip_ = 0;
  int documentCodePage_ = 1252;
  long long defaultFont_ = -1;
  long long definedFont_ = -1;
  std::map<long long, int> fontCodePage_;
  std::string out_;
  std::string bytes_;
  int bytesCodePage_ = 0;
  gunichar highSurrogate_ = 0;
};

std::string Utf16Line(std::string_view bytes, bool bigEndian) {
  std::string out;
  gunichar high = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    const gunichar unit = bigEndian ? (a << 8 | b) : (b << 8 | a);
    if (unit == '\r' || unit == '\n') break;
    if (unit == 0) continue;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (high) AppendUtf8(out, 0xFFFD);
      high = unit;
      continue;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF && high) {
      AppendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
      high = 0;
      continue;
    }
    if (high) AppendUtf8(out, 0xFFFD);
    high = 0;
    AppendUtf8(out, (unit >= 0xDC00 && unit <= 0xDFFF) ? 0xFFFD : unit);
  }
  if (high) AppendUtf8(out, 0xFFFD);
  return out;
}

}  // namespace

bool RtfReader::LooksLikeRtf(std::string_view bytes) {
  return bytes.substr(SkipBomAndSpace(bytes), 5) == "{\\rtf";
}

std::string RtfReader::FirstParagraph(std::string_view bytes) {
  if (!LooksLikeRtf(bytes)) return FirstLine(bytes);
  return Parser(bytes).Run();
}

std::string RtfReader::FirstLine(std::string_view bytes) {
  if (bytes.substr(0, 2) == "\xFF\xFE") return Utf16Line(bytes.substr(2), false);
  if (bytes.substr(0, 2) == "\xFE\xFF") return Utf16Line(bytes.substr(2), true);
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::string line(bytes.substr(0, bytes.find_first_of("\r\n")));
  // A field cannot hold NUL; dropping it also reads UTF-16 text without a byte-order mark.
  line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());
  if (g_utf8_validate(line.data(), static_cast<gssize>(line.size()), nullptr)) return line;
  return AnsiCodec::ToUtf8(line);
}

}  // namespace tarvik
