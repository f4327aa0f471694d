/*
 * Maps each catalogue answer kind to the word the dialog, status bar and rule file use, back from
 * that word, and to the dialog button it suggests.
 */
#include "browser/CatalogueAnswer.h"

namespace tarvik {

namespace {

// Every kind once, so FromWord can invert Word by trying each in turn.
constexpr CatalogueAnswer::Kind kKinds[] = {
    CatalogueAnswer::Kind::kAccepted,  CatalogueAnswer::Kind::kAlreadyListed,
    CatalogueAnswer::Kind::kFormError, CatalogueAnswer::Kind::kReturnLink,
    CatalogueAnswer::Kind::kPaid,      CatalogueAnswer::Kind::kClosed,
    CatalogueAnswer::Kind::kUnclear};

}  // namespace

const char* CatalogueAnswer::Word(Kind kind) {
  switch (kind) {
    case Kind::kAccepted:
      return "принято";
    case Kind::kAlreadyListed:
      return "уже в каталоге";
    case Kind::kFormError:
      return "ошибка в форме";
    case Kind::kReturnLink:
      return "нужна обратная ссылка";
    case Kind::kPaid:
      return "платно";
    case Kind::kClosed:
      return "закрыт";
    case Kind::kUnclear:
      return "не понят";
  }
  // Reached only for a value outside the enumeration.
  return "не понят";
}

std::optional<CatalogueAnswer::Kind> CatalogueAnswer::FromWord(const std::string& word) {
  for (Kind kind : kKinds)
    if (word == Word(kind)) return kind;
  return std::nullopt;
}

WalkAnswer CatalogueAnswer::Suggested(Kind kind) {
  switch (kind) {
    case Kind::kAccepted:
    case Kind::kAlreadyListed:
      return WalkAnswer::kYes;
    case Kind::kFormError:
    case Kind::kReturnLink:
      return WalkAnswer::kNo;
    case Kind::kPaid:
    case Kind::kClosed:
      return WalkAnswer::kWontDo;
    case Kind::kUnclear:
      break;
  }
  // The unclear kind points to no button.
  return WalkAnswer::kNone;
}

std::string CatalogueAnswer::Text() const {
  std::string text = std::string("Ответ каталога: ") + Word(kind);
  // The sentence is quoted only when the classifier found one.
  if (!sentence.empty()) text += " \"" + sentence + "\"";
  return text;
}

}  // namespace tarvik
