#include "formfill/FieldWords.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>

namespace tarvik {

using icu::UnicodeString;

namespace {

bool IsWordChar(UChar32 c) { return u_isalnum(c); }

}  // namespace

UnicodeString FieldWords::Fold(const std::string& utf8) {
  UnicodeString in = UnicodeString::fromUTF8(utf8);
  in.toLower(icu::Locale::getRoot());
  UnicodeString out;
  bool space = true;
  for (int32_t i = 0; i < in.length();) {
    UChar32 c = in.char32At(i);
    i += U16_LENGTH(c);
    if (c == 0x0451) c = 0x0435;
    const bool blank = u_isUWhiteSpace(c) || c == 0x2013 || c == 0x2014 || c == 0x00AB ||
                       c == 0x00BB || c == 0x201C || c == 0x201D || c == 0x201E || c == '*' ||
                       c == '_';
    if (blank) {
      if (!space) out.append(UChar(' '));
      space = true;
    } else {
      out.append(c);
      space = false;
    }
  }
  return out;
}

bool FieldWords::Holds(const UnicodeString& text, const Needle& needle) {
  const UnicodeString what = UnicodeString::fromUTF8(needle.text);
  if (needle.match == Match::Whole) return text == what;
  for (int32_t at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + 1)) {
    if (needle.match == Match::Part) return true;
    const bool startsWord = at == 0 || !IsWordChar(text.char32At(at - 1));
    const int32_t end = at + what.length();
    const bool endsWord = end >= text.length() || !IsWordChar(text.char32At(end));
    if (startsWord && (needle.match == Match::Start || endsWord)) return true;
  }
  return false;
}

std::optional<FieldWords::Verdict> FieldWords::Apply(const std::vector<Rule>& rules,
                                                     const UnicodeString& text) {
  if (text.isEmpty()) return std::nullopt;
  for (const auto& rule : rules) {
    for (const auto& needle : rule.needles) {
      if (Holds(text, needle)) return Verdict{rule.refuse, rule.field};
    }
  }
  return std::nullopt;
}

UnicodeString FieldWords::OfName(const std::string& name) {
  std::string spaced;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool upper = c >= 'A' && c <= 'Z';
    if (upper && i > 0 && name[i - 1] >= 'a' && name[i - 1] <= 'z') spaced += ' ';
    const bool alnum = (c >= 'a' && c <= 'z') || upper || (c >= '0' && c <= '9') || c >= 0x80;
    spaced += alnum ? static_cast<char>(c) : ' ';
  }
  return Fold(spaced);
}

UnicodeString FieldWords::RunOfName(const std::string& name) {
  UnicodeString run = OfName(name);
  run.findAndReplace(UnicodeString(" "), UnicodeString());
  return run;
}

std::optional<FieldWords::Verdict> FieldWords::ApplyToName(const std::vector<Rule>& rules,
                                                           const std::string& name) {
  const UnicodeString words = OfName(name);
  if (words.isEmpty()) return std::nullopt;
  UnicodeString run = words;
  run.findAndReplace(UnicodeString(" "), UnicodeString());
  for (const auto& rule : rules) {
    for (const auto& needle : rule.needles) {
      // Short words count only as words of the name; the longer ones also inside the run.
      if (needle.match == Match::Part ? Holds(run, needle) : Holds(words, needle)) {
        return Verdict{rule.refuse, rule.field};
      }
    }
  }
  return std::nullopt;
}

}  // namespace tarvik
