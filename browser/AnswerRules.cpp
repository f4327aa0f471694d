/*
 * Classifies a catalogue's result page by weighted rules kept as text. Parse turns each line into
 * a rule (answer kind, weight, word stems), a negator stem list or the threshold, and Builtin
 * parses the program's own file once. Classify cuts each block that counts into sentences and
 * normalised words, asks Found whether a rule's stems occur in order (skipping matches that
 * Negated rejects), and sums the weights per kind. The strongest "not done" kind is then weighed
 * against acceptance, and Shown cleans the best-scoring sentence of the winner.
 */
#include "browser/AnswerRules.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "browser/ProgramResources.h"
#include "text/TextRules.h"

namespace tarvik {

namespace {

using Kind = CatalogueAnswer::Kind;

// How far apart two stems of one rule may stand: "сайт <ваш> <был> добавлен".
constexpr std::size_t kGap = 4;
// How far before a word a negation reaches: "сайт не был добавлен".
constexpr std::size_t kNegationReach = 3;

std::string Utf8(UChar32 c) {
  std::string out;
  icu::UnicodeString(c).toUTF8String(out);
  return out;
}

// Characters with no glyph of their own; Words skips them without ending a word, so a soft hyphen
// inside a word leaves it whole.
bool Hidden(UChar32 c) {
  const int8_t type = u_charType(c);
  return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR || type == U_UNASSIGNED ||
         type == U_PRIVATE_USE_CHAR || type == U_SURROGATE;
}

// The sentences of a text: ends at . ! ? followed by a blank, and at line breaks.
std::vector<std::string> Sentences(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  auto flush = [&] {
    const std::string_view trimmed = TextRules::Trim(current);
    // Blank pieces, such as the text between two line breaks, give no sentence.
    if (!trimmed.empty()) out.emplace_back(trimmed);
    current.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      flush();
      continue;
    }
    current += c;
    const bool last = i + 1 == text.size();
    // A dot not followed by a blank, as in "3.5", does not end the sentence; the text's last
    // character counts as followed by an end.
    if ((c == '.' || c == '!' || c == '?') && (last || TextRules::IsBlank(text[i + 1]))) flush();
  }
  // Keeps the tail of a text that has no closing mark.
  flush();
  return out;
}

// Splits a rule line at each '|' and trims the pieces; empty pieces are kept, so "a||b" gives
// three fields and a line without a bar gives one.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = line.find('|', start);
    // On the last field bar is npos, so bar - start wraps to a huge count and substr takes the
    // rest of the line.
    fields.emplace_back(TextRules::Trim(line.substr(start, bar - start)));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return fields;
}

// Whitespace-separated tokens, never empty ones.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string word;
  while (in >> word) out.push_back(word);
  return out;
}

}  // namespace

std::vector<std::string> AnswerRules::Words(const std::string& utf8) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
  // The root locale lowers case without language-specific rules.
  text.toLower(icu::Locale::getRoot());
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    while (!word.empty() && word.back() == '\'') word.pop_back();
    if (!word.empty()) words.push_back(word);
    word.clear();
  };
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    UChar32 c = text.char32At(i);
    // Folding ё into е lets a rule write each stem in one spelling only.
    if (c == 0x0451) c = 0x0435;  // ё
    if (c == 0x2019) c = '\'';
    if (u_isalnum(c)) {
      word += Utf8(c);
    } else if (c == '\'' && !word.empty()) {
      word += '\'';
    } else if (!Hidden(c)) {
      flush();
    }
  }
  flush();
  return words;
}

std::string AnswerRules::Shown(const std::string& utf8) {
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
  icu::UnicodeString clean;
  bool blank = true;
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 c = text.char32At(i);
    // Runs of whitespace and control characters collapse to one space, and leading ones vanish
    // because blank starts true.
    if (u_isUWhiteSpace(c) || (Hidden(c) && u_charType(c) == U_CONTROL_CHAR)) {
      if (!blank) clean.append(UChar32(' '));
      blank = true;
    } else if (!Hidden(c)) {
      clean.append(c);
      blank = false;
    }
  }
  // Counts code points, while the indices below are UTF-16 units; moveIndex32 turns the limit into
  // a unit index.
  if (clean.countChar32() > static_cast<int32_t>(CatalogueAnswer::kSentenceLength)) {
    int32_t end = clean.moveIndex32(0, static_cast<int32_t>(CatalogueAnswer::kSentenceLength));
    const int32_t space = clean.lastIndexOf(UChar32(' '), 0, end);
    // Backs up to the last space only if it lies in the second half; with a limit of 160 and the
    // last space at unit 40, the cut stays at 160, inside a word.
    if (space > end / 2) end = space;
    clean.truncate(end);
    clean.append(UChar32(0x2026));
  } else if (blank && clean.length() > 0) {
    // Drops the single trailing space left when the text ended with a blank.
    clean.truncate(clean.length() - 1);
  }
  std::string out;
  clean.toUTF8String(out);
  return out;
}

AnswerRules AnswerRules::Parse(const std::string& text) {
  AnswerRules rules;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counts blank and comment lines too, so an error names the file's own line.
    ++number;
    const std::string_view trimmed = TextRules::Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    const std::vector<std::string> fields = Fields(std::string(trimmed));
    // Throws, so nothing after a refusal runs for that line.
    auto refuse = [number](const std::string& why) {
      throw std::runtime_error("Правила ответов каталогов, строка " + std::to_string(number) +
                               ": " + why);
    };
    auto stems = [](const std::string& words) {
      std::vector<Stem> out;
      for (const std::string& word : Split(words)) {
        // Split never yields an empty token, so front() is safe; a leading '=' makes the stem
        // match only whole words.
        const bool exact = word.front() == '=';
        const std::vector<std::string> normal = Words(exact ? word.substr(1) : word);
        // One token may normalise to several words ("e-mail" gives "e" and "mail"); each becomes a
        // stem with the same exactness.
        for (const std::string& w : normal) out.push_back({w, exact});
      }
      return out;
    };
    if (fields.size() == 2 && fields[0] == "порог") {
      try {
        // std::stod reads a leading number and ignores what follows, so "2.5x" gives 2.5.
        rules.threshold_ = std::stod(fields[1]);
      } catch (const std::exception&) {
        refuse("порог не число");
      }
    } else if (fields.size() == 2 && fields[0] == "отрицание") {
      for (const Stem& stem : stems(fields[1])) rules.negators_.push_back(stem);
    } else if (fields.size() == 3) {
      const auto kind = CatalogueAnswer::FromWord(fields[0]);
      // A rule may not name the unclear answer; that is what Classify returns when no rule
      // decides.
      if (!kind || *kind == Kind::kUnclear) refuse("нет такого ответа «" + fields[0] + "»");
      double weight = 0;
      try {
        weight = std::stod(fields[1]);
      } catch (const std::exception&) {
        refuse("вес не число");
      }
      Rule rule{*kind, weight, stems(fields[2])};
      // Refused when the words normalise to nothing, such as a field of punctuation only.
      if (rule.stems.empty()) refuse("нет слов");
      rules.rules_.push_back(std::move(rule));
    } else {
      refuse("ожидается «ответ | вес | слова»");
    }
  }
  return rules;
}

const AnswerRules& AnswerRules::Builtin() {
  // Parsed on the first call only; a missing resource gives an empty rule set, under which
  // Classify returns only unclear answers.
  static const AnswerRules rules =
      Parse(ProgramResources::Read("answers/answer-rules.txt").value_or(""));
  return rules;
}

bool AnswerRules::Matches(const Stem& stem, const std::string& word) {
  if (stem.exact) return word == stem.text;
  // A prefix test: the stem "добав" matches "добавлен" and "добавить".
  return word.compare(0, stem.text.size(), stem.text) == 0;
}

bool AnswerRules::Negated(const std::vector<std::string>& words, std::size_t from,
                          std::size_t to) const {
  // Checks from up to kNegationReach words before the first stem up to, but not including, the
  // last matched word. For "сайт не был добавлен" with stems "сайт добавлен", start 0 and at 3
  // cover "не".
  for (std::size_t i = from >= kNegationReach ? from - kNegationReach : 0; i < to; ++i) {
    const std::string& word = words[i];
    for (const Stem& negator : negators_) {
      if (Matches(negator, word)) return true;
    }
    // "isn't", "wasn't", "couldn't"
    if (word.size() > 3 && word.compare(word.size() - 3, 3, "n't") == 0) return true;
  }
  return false;
}

bool AnswerRules::Found(const Rule& rule, const std::vector<std::string>& words) const {
  // Only the answers that mean "done" are turned by a "не" before them: «не добавлен» is no
  // acceptance, while «не заполнено» is itself the error.
  const bool negatable = rule.kind == Kind::kAccepted || rule.kind == Kind::kAlreadyListed;
  for (std::size_t start = 0; start < words.size(); ++start) {
    // Each position holding the first stem is tried in turn, so a negated match can still be
    // followed by a later, unnegated one.
    if (!Matches(rule.stems[0], words[start])) continue;
    std::size_t at = start;
    bool whole = true;
    for (std::size_t s = 1; s < rule.stems.size() && whole; ++s) {
      whole = false;
      // Takes the first match within kGap words after the last one: "сайт ваш был успешно
      // добавлен" matches "сайт добавлен", 4 words apart.
      for (std::size_t j = at + 1; j < words.size() && j <= at + kGap; ++j) {
        if (Matches(rule.stems[s], words[j])) {
          at = j;
          whole = true;
          break;
        }
      }
    }
    if (!whole) continue;
    if (negatable && Negated(words, start, at)) continue;
    return true;
  }
  return false;
}

CatalogueAnswer AnswerRules::Classify(const std::vector<Block>& blocks) const {
  Scores total{};
  Scores best{};
  std::array<std::string, kKindCount> sentence;
  for (const Block& block : blocks) {
    // Page furniture, the form's own words and non-message form text are skipped.
    if (block.chrome || block.control || (block.inForm && !block.message)) continue;
    // A rule of weight 2 found in a message adds 4, in a heading 3.
    const double factor = block.message ? 2 : block.heading ? 1.5 : 1;
    for (const std::string& text : Sentences(block.text)) {
      const std::vector<std::string> words = Words(text);
      if (words.empty()) continue;
      Scores here{};
      for (const Rule& rule : rules_) {
        // A rule counts at most once per sentence, however often its stems recur.
        if (Found(rule, words)) here[static_cast<std::size_t>(rule.kind)] += rule.weight * factor;
      }
      for (std::size_t k = 0; k < kKindCount; ++k) {
        total[k] += here[k];
        // Strict comparison keeps the first sentence on equal scores.
        if (here[k] > best[k]) {
          best[k] = here[k];
          sentence[k] = text;
        }
      }
    }
  }
  // The strongest of the answers that mean "not done"; on a tie the one that asks least of the
  // user to find out again.
  const Kind against[] = {Kind::kClosed, Kind::kPaid, Kind::kReturnLink, Kind::kAlreadyListed,
                          Kind::kFormError};
  Kind strongest = Kind::kUnclear;
  double most = 0;
  for (Kind kind : against) {
    // Strict comparison gives ties to the earlier kind in `against`, and kinds scoring zero are
    // never chosen.
    if (total[static_cast<std::size_t>(kind)] > most) {
      most = total[static_cast<std::size_t>(kind)];
      strongest = kind;
    }
  }
  const double accepted = total[static_cast<std::size_t>(Kind::kAccepted)];
  CatalogueAnswer answer;
  // Anything against an acceptance outweighs it unless the acceptance is far stronger.
  if (most >= threshold_ && accepted < 3 * most) {
    answer.kind = strongest;
  } else if (accepted >= threshold_ && accepted >= 3 * most) {
    answer.kind = Kind::kAccepted;
  }
  if (answer.kind != Kind::kUnclear)
    answer.sentence = Shown(sentence[static_cast<std::size_t>(answer.kind)]);
  return answer;
}

}  // namespace tarvik
