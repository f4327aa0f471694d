#pragma once

#include <optional>
#include <string>

#include "browser/SubmissionWalk.h"

namespace tarvik {

// What a catalogue's page said after a form was sent to it, as the walk read it: the kind of
// answer and the page's own sentence that decided it. Only a suggestion: the page is not to be
// believed, the user answers.
struct CatalogueAnswer {
  enum class Kind { kAccepted, kAlreadyListed, kFormError, kReturnLink, kPaid, kClosed, kUnclear };

  Kind kind = Kind::kUnclear;
  std::string sentence;  // UTF-8, without control characters, at most kSentenceLength letters

  static constexpr std::size_t kSentenceLength = 160;

  // «принято», «уже в каталоге», «ошибка в форме», «нужна обратная ссылка», «платно», «закрыт»,
  // «не понят»: what the dialog, the status bar and the answer log say.
  static const char* Word(Kind kind);
  static std::optional<Kind> FromWord(const std::string& word);
  // The dialog's button the answer points to; kNone for an unclear one.
  static WalkAnswer Suggested(Kind kind);
  // «Ответ каталога: принято "…"» (without the quotes when there is no sentence).
  std::string Text() const;
};

}  // namespace tarvik
