#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

// What the look at one catalogue site found, and how that goes into the record's column
// "Ссылку поставили?": the first word, then the day of the look in the short date format.
enum class Verdict {
  kYes,          // «да»: a link a search engine follows
  kNofollow,     // «nofollow»: only links marked nofollow, ugc or sponsored
  kRedirect,     // «редирект»: only through a redirect script of the catalogue's own host
  kNo,           // «нет»: nothing within the bounds
  kUnreachable,  // «недоступен»: the site did not answer
  kAlive,  // «доступен»: a pending site that answers (never written into the column)
};

class LinkVerdict {
 public:
  // The word in UTF-8.
  static const char* Word(Verdict verdict);
  static std::optional<Verdict> FromWord(std::string_view utf8);

  // Whether the column's cell (catalogue bytes) may be overwritten: empty, blank, or exactly what
  // an earlier look wrote (a word and a date). Anything else is the user's own text.
  static bool MayWrite(const std::string& cell);

  // The cell's new bytes: the word and `day`, today's short date as catalogue bytes.
  static std::string Cell(Verdict verdict, const std::string& day);
};

}  // namespace tarvik
