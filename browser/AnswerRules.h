#pragma once

#include <array>
#include <string>
#include <vector>

#include "browser/CatalogueAnswer.h"

namespace tarvik {

// Decides what a catalogue's result page said, from its visible text, by rules kept as data
// (data/answers/answer-rules.txt): each rule a class, a weight and word stems in Russian or
// English that must come in order in one sentence. Only the page's main text counts: headers,
// footers, menus, sidebars, labels and the texts of forms (but their messages) are what every
// page of the site shows, and say nothing of this answer. A wrong «принято» costs a site the
// user believes registered, so the rules lean to «не понят».
class AnswerRules {
 public:
  // One block of visible text of the page, as the page script saw it.
  struct Block {
    std::string text;      // UTF-8, line breaks where the page breaks lines
    bool chrome = false;   // in a header, footer, menu, sidebar or banner
    bool inForm = false;   // inside a form
    bool message = false;  // looks like a message: role alert or status, an error or notice box,
                           // red or green text
    bool heading = false;  // in h1 to h3
    bool control = false;  // a label, button, option or legend: the form's own words
  };

  // Reads rules; a line that makes no sense throws std::runtime_error naming it.
  static AnswerRules Parse(const std::string& text);
  // The program's own rules, built into it.
  static const AnswerRules& Builtin();

  CatalogueAnswer Classify(const std::vector<Block>& blocks) const;

  std::size_t RuleCount() const { return rules_.size(); }

  // Words of a text, lower case, "ё" as "е", apostrophes kept inside words ("can't").
  static std::vector<std::string> Words(const std::string& utf8);
  // A sentence for the dialog: control and format characters gone, blanks run together, cut at a
  // word to kSentenceLength letters.
  static std::string Shown(const std::string& utf8);

 private:
  struct Stem {
    std::string text;
    bool exact = false;  // the whole word, not its beginning
  };
  struct Rule {
    CatalogueAnswer::Kind kind;
    double weight;
    std::vector<Stem> stems;
  };
  static constexpr std::size_t kKindCount = 7;
  using Scores = std::array<double, kKindCount>;

  static bool Matches(const Stem& stem, const std::string& word);
  bool Negated(const std::vector<std::string>& words, std::size_t from, std::size_t to) const;
  bool Found(const Rule& rule, const std::vector<std::string>& words) const;

  std::vector<Rule> rules_;
  std::vector<Stem> negators_;
  double threshold_ = 3;
};

}  // namespace tarvik
