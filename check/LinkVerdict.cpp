/*
 * Maps each verdict to its UTF-8 word and back, and builds or judges column cells, which are
 * catalogue bytes converted through AnsiCodec. MayWrite accepts a blank cell, or one holding a
 * word other than the alive one, a space, and a date RegistrationDate parses.
 */
#include "check/LinkVerdict.h"

#include "catalogue/RegistrationDate.h"
#include "text/AnsiCodec.h"
#include "text/TextRules.h"

namespace tarvik {

namespace {

// FromWord searches this list, which holds each enumerator once.
constexpr Verdict kAll[] = {Verdict::kYes, Verdict::kNofollow,    Verdict::kRedirect,
                            Verdict::kNo,  Verdict::kUnreachable, Verdict::kAlive};

}  // namespace

const char* LinkVerdict::Word(Verdict verdict) {
  switch (verdict) {
    case Verdict::kYes:
      return "да";
    case Verdict::kNofollow:
      return "nofollow";
    case Verdict::kRedirect:
      return "редирект";
    case Verdict::kNo:
      return "нет";
    case Verdict::kUnreachable:
      return "недоступен";
    case Verdict::kAlive:
      return "доступен";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

std::optional<Verdict> LinkVerdict::FromWord(std::string_view utf8) {
  for (const Verdict verdict : kAll)
    if (utf8 == Word(verdict)) return verdict;
  return std::nullopt;
}

bool LinkVerdict::MayWrite(const std::string& cell) {
  const std::string text = AnsiCodec::ToUtf8(cell);
  const std::string_view trimmed = TextRules::Trim(text);
  if (trimmed.empty()) return true;
  // The word ends at the first space. A lone "nofollow" has no space, so it is refused as the
  // user's own text.
  const std::size_t space = trimmed.find(' ');
  if (space == std::string_view::npos) return false;
  const std::optional<Verdict> word = FromWord(trimmed.substr(0, space));
  // The alive word is never written to the column, so a cell holding it was not written by an
  // earlier look.
  if (!word || *word == Verdict::kAlive) return false;
  const std::string day(TextRules::Trim(trimmed.substr(space + 1)));
  // The date goes back to catalogue bytes because Parse takes them.
  return RegistrationDate::Parse(AnsiCodec::FromUtf8(day), RegistrationDate::LocaleOrder())
      .has_value();
}

std::string LinkVerdict::Cell(Verdict verdict, const std::string& day) {
  // The same word-space-day form that MayWrite later accepts.
  return AnsiCodec::FromUtf8(Word(verdict)) + " " + day;
}

}  // namespace tarvik
