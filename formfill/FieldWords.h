#pragma once

#include <unicode/unistr.h>

#include <optional>
#include <string>
#include <vector>

#include "profile/ProfileField.h"

namespace tarvik {

// How the classifier's rules read a box's texts and names: folded alike, a rule's words matched
// as a part, a whole word, the start of a word or the whole text, the rules tried from the top.
class FieldWords {
 public:
  enum class Match {
    Part,   // anywhere, also inside a word
    Word,   // a whole word
    Start,  // the start of a word
    Whole   // the whole text
  };

  struct Needle {
    const char* text;
    Match match;
  };

  // What a text says the control is for: a profile field, or a box that must stay untouched.
  struct Verdict {
    bool refuse = false;
    ProfileField field = ProfileField::PURL;
  };

  struct Rule {
    bool refuse;
    ProfileField field;
    std::vector<Needle> needles;
  };

  // Lower case, "ё" read as "е", every kind of space and dash-like punctuation as one space.
  static icu::UnicodeString Fold(const std::string& utf8);
  // Whether folded `text` holds the needle's words as its match asks.
  static bool Holds(const icu::UnicodeString& text, const Needle& needle);
  // The verdict of the first rule one of whose needles folded `text` holds.
  static std::optional<Verdict> Apply(const std::vector<Rule>& rules,
                                      const icu::UnicodeString& text);

  // "siteURL", "site-url" and "site_url" all read as the words "site url", folded.
  static icu::UnicodeString OfName(const std::string& name);
  // Those words run together: "siteurl".
  static icu::UnicodeString RunOfName(const std::string& name);
  // As Apply, for a name or id: a needle of Part looks into the run of its words, the others at
  // the words themselves.
  static std::optional<Verdict> ApplyToName(const std::vector<Rule>& rules,
                                            const std::string& name);
};

}  // namespace tarvik
