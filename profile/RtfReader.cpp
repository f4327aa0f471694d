#include "profile/RtfReader.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

#include "profile/RtfTokenizer.h"
#include "text/AnsiCodec.h"
#include "text/TextRules.h"

namespace tarvik {
namespace {

using Token = RtfTokenizer::Token;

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

void AppendUtf8(std::string& out, gunichar c) {
  char buf[6];
  out.append(buf, g_unichar_to_utf8(c, buf));
}

struct Group {
  bool skip = false;       // not body text: its text and its paragraph ends are dropped
  bool fontTable = false;  // inside \fonttbl: font numbers and charsets are collected
  int uc = 1;              // fallback characters after each \u
  long long font = -1;     // -1: the document's default font

  bool operator==(const Group& o) const {
    return skip == o.skip && fontTable == o.fontTable && uc == o.uc && font == o.font;
  }
};

// The groups enclosing the current one, outermost first. Nested groups mostly repeat their
// parent's state, so a run of equal ones is kept once with its count: any depth costs memory only
// where the state changes, which takes a control word per level. No document changes it a
// million times on the way down; hostile input that does fails instead of taking the memory.
class GroupStack {
 public:
  static constexpr std::size_t kMaxRuns = 1000000;

  bool Empty() const { return runs_.empty(); }

  void Push(const Group& g) {
    if (!runs_.empty() && runs_.back().group == g) {
      ++runs_.back().count;
    } else {
      if (runs_.size() >= kMaxRuns) throw std::runtime_error("RTF groups change state too often");
      runs_.push_back({g, 1});
    }
  }

  Group Pop() {
    const Group g = runs_.back().group;
    if (--runs_.back().count == 0) runs_.pop_back();
    return g;
  }

 private:
  struct Run {
    Group group;
    std::size_t count;
  };
  std::vector<Run> runs_;
};

// Where a control word counts: kFontTable only inside \fonttbl; kDocument everywhere else,
// skipped groups included; kBody only in body text.
enum Scope { kFontTable, kDocument, kBody };

enum Action {
  kSkipGroup,       // the group is not body text
  kStartFontTable,  // \fonttbl: a skipped group whose fonts are collected
  kDefineFont,      // the font number being defined
  kFontCharset,     // its \fcharset
  kFontCodePage,    // its \cpg
  kFallbackCount,   // \uc: fallback characters after each \u
  kUnicode,         // \uN, then its fallback characters are skipped
  kAnsiCodePage,    // \ansicpg
  kCodePage,        // the document's code page is the rule's value
  kDefaultFont,     // \deff
  kFont,            // \fN: the text's font
  kPlain,           // \plain: back to the default font
  kEndParagraph,
  kChar,  // the rule's value is the character
};

struct Rule {
  std::string_view word;
  Scope scope;
  Action action;
  long long value = 0;
};

// The control words and symbols that matter for one line of text; any other is passed over. A
// word's first rule whose scope holds applies.
constexpr Rule kRules[] = {
    {"f", kFontTable, kDefineFont},
    {"fcharset", kFontTable, kFontCharset},
    {"cpg", kFontTable, kFontCodePage},
    {"fonttbl", kDocument, kStartFontTable},
    {"*", kDocument, kSkipGroup},
    {"uc", kDocument, kFallbackCount},
    {"u", kDocument, kUnicode},
    {"ansicpg", kDocument, kAnsiCodePage},
    {"mac", kDocument, kCodePage, 10000},
    {"pc", kDocument, kCodePage, 437},
    {"pca", kDocument, kCodePage, 850},
    {"deff", kDocument, kDefaultFont},
    {"f", kDocument, kFont},
    {"plain", kDocument, kPlain},
    {"par", kBody, kEndParagraph},
    {"sect", kBody, kEndParagraph},
    {"page", kBody, kEndParagraph},
    {"column", kBody, kEndParagraph},
    {"cell", kBody, kEndParagraph},
    {"nestcell", kBody, kEndParagraph},
    {"row", kBody, kEndParagraph},
    {"\r", kBody, kEndParagraph},  // a backslash before a line break (TextEdit writes them)
    {"\n", kBody, kEndParagraph},
    {"\\", kBody, kChar, '\\'},
    {"{", kBody, kChar, '{'},
    {"}", kBody, kChar, '}'},
    {"~", kBody, kChar, 0x00A0},
    {"_", kBody, kChar, 0x2011},
    {"\t", kBody, kChar, '\t'},
    {"tab", kBody, kChar, '\t'},
    {"line", kBody, kChar, '\n'},
    {"bullet", kBody, kChar, 0x2022},
    {"emdash", kBody, kChar, 0x2014},
    {"endash", kBody, kChar, 0x2013},
    {"emspace", kBody, kChar, 0x2003},
    {"enspace", kBody, kChar, 0x2002},
    {"qmspace", kBody, kChar, 0x2005},
    {"lquote", kBody, kChar, 0x2018},
    {"rquote", kBody, kChar, 0x2019},
    {"ldblquote", kBody, kChar, 0x201C},
    {"rdblquote", kBody, kChar, 0x201D},
    {"ltrmark", kBody, kChar, 0x200E},
    {"rtlmark", kBody, kChar, 0x200F},
    {"zwbo", kBody, kChar, 0x200B},
    {"zwj", kBody, kChar, 0x200D},
    {"zwnj", kBody, kChar, 0x200C},
};

bool IsCodePage(long long n) { return n > 0 && n < 100000; }

class Reader {
 public:
  explicit Reader(std::string_view in) : tokens_(in) {}

  std::string Run();

 private:
  void Control(const Token& t);
  void Apply(const Rule& rule, const Token& t);
  void Unicode(long long n);
  void CodePoint(gunichar c);
  void CodePageByte(unsigned char byte);
  int CurrentCodePage() const;
  void Flush();

  RtfTokenizer tokens_;
  GroupStack stack_;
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

std::string Reader::Run() {
  bool started = false;
  for (Token t = tokens_.Next(); t.kind != Token::kEnd && !done_; t = tokens_.Next()) {
    if (t.kind == Token::kOpen || t.kind == Token::kClose) {
      pendingSkip_ = 0;
      Flush();
      if (t.kind == Token::kOpen) {
        if (started) stack_.Push(cur_);
        started = true;
      } else {
        if (stack_.Empty()) break;  // the end of the document
        cur_ = stack_.Pop();
      }
      continue;
    }
    // The fallback characters after \u: each control, escaped byte or text byte is one.
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      continue;
    }
    if (t.kind == Token::kControl) {
      Control(t);
    } else if (!cur_.skip) {
      // Some writers put 8-bit text in unescaped.
      if (t.kind == Token::kText && t.byte < 0x80) {
        CodePoint(t.byte);
      } else {
        CodePageByte(t.byte);
      }
    }
  }
  Flush();
  if (highSurrogate_) AppendUtf8(out_, 0xFFFD);
  return out_;
}

void Reader::Control(const Token& t) {
  const bool body = !cur_.fontTable && !cur_.skip;
  for (const Rule& rule : kRules) {
    if (rule.word != t.word) continue;
    if (rule.scope == kFontTable ? !cur_.fontTable : cur_.fontTable) continue;
    if (rule.scope == kBody && !body) continue;
    return Apply(rule, t);
  }
  if (!cur_.fontTable && Contains(kSkippedDestinations, t.word)) cur_.skip = true;
}

void Reader::Apply(const Rule& rule, const Token& t) {
  switch (rule.action) {
    case kSkipGroup:
      cur_.skip = true;
      break;
    case kStartFontTable:
      cur_.skip = true;
      cur_.fontTable = true;
      break;
    case kDefineFont:
      if (t.hasParam) definedFont_ = t.param;
      break;
    case kFontCharset:
      if (definedFont_ >= 0) fontCodePage_[definedFont_] = CodePageForCharset(t.param);
      break;
    case kFontCodePage:
      if (definedFont_ >= 0 && IsCodePage(t.param))
        fontCodePage_[definedFont_] = static_cast<int>(t.param);
      break;
    case kFallbackCount:
      cur_.uc = static_cast<int>(std::clamp(t.param, 0LL, 100LL));
      break;
    case kUnicode:
      if (!t.hasParam) break;
      if (!cur_.skip) Unicode(t.param);
      pendingSkip_ = cur_.uc;
      break;
    case kAnsiCodePage:
      if (IsCodePage(t.param)) documentCodePage_ = static_cast<int>(t.param);
      break;
    case kCodePage:
      documentCodePage_ = static_cast<int>(rule.value);
      break;
    case kDefaultFont:
      defaultFont_ = t.param;
      break;
    case kFont:
      if (t.hasParam) cur_.font = t.param;
      break;
    case kPlain:
      cur_.font = -1;
      break;
    case kEndParagraph:
      done_ = true;
      break;
    case kChar:
      CodePoint(static_cast<gunichar>(rule.value));
      break;
  }
}

void Reader::Unicode(long long n) {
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

void Reader::CodePoint(gunichar c) {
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

int Reader::CurrentCodePage() const {
  const long long font = cur_.font >= 0 ? cur_.font : defaultFont_;
  if (font >= 0) {
    auto it = fontCodePage_.find(font);
    if (it != fontCodePage_.end() && it->second > 0) return it->second;
  }
  return documentCodePage_;
}

// Bytes of one code page are gathered so that double-byte code pages see both halves of a
// character together.
void Reader::CodePageByte(unsigned char byte) {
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

void Reader::Flush() {
  if (bytes_.empty()) return;
  out_ += AnsiCodec::DecodeCodePage(bytes_, bytesCodePage_);
  bytes_.clear();
}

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
  return bytes.substr(RtfTokenizer::SkipBomAndSpace(bytes), 5) == "{\\rtf";
}

std::string RtfReader::FirstParagraph(std::string_view bytes) {
  if (!LooksLikeRtf(bytes)) return FirstLine(bytes);
  return Reader(bytes).Run();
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
