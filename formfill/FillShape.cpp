/*
 * A shape is a list of parts, each a profile field with a word count, where 0 means the whole
 * text. Text joins the parts' trimmed profile texts with spaces. ValueFor turns the shape into a
 * box's value, and Key/FromKey write and read it as "<name>+<name>/2", with "-" for the empty
 * shape. Compose works the other way: it finds the cheapest split of typed words into whole or cut
 * profile texts. The password is never read back from a key and never composed.
 */
#include "formfill/FillShape.h"

#include <glib.h>

#include <cstdlib>
#include <limits>
#include <utility>

#include "text/TextRules.h"

namespace tarvik {

namespace {

// An empty shape keys to this and reads back as an empty FillShape.
constexpr const char* kEmpty = "-";

// Runs of Unicode whitespace split words and give no empty words; the text must be valid UTF-8 for
// g_utf8_next_char.
std::vector<std::string> WordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
    if (g_unichar_isspace(g_utf8_get_char(p))) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// A cut list ends where the user stopped: "игрушки, дерево" is the start of "игрушки, дерево, …".
std::string WithoutSeparator(std::string word) {
  // Strips every trailing separator: "дерево,;" becomes "дерево".
  while (!word.empty() && (word.back() == ',' || word.back() == ';' || word.back() == ':')) {
    word.pop_back();
  }
  return word;
}

// For {"игрушки,", "дерево,", "мяч"} with count 2 this gives "игрушки, дерево". When count reaches
// the word count, the text is kept whole, trailing separator included.
std::string Joined(const std::vector<std::string>& words, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count && i < words.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += words[i];
  }
  return count < words.size() ? WithoutSeparator(out) : out;
}

// How the status bar names a field: as the owner thinks of it, not the profile page's caption.
const char* ShortName(ProfileField field) {
  switch (field) {
    case ProfileField::PURL:
      return "Адрес сайта";
    case ProfileField::PName:
      return "Название";
    case ProfileField::PDescription:
      return "Описание";
    case ProfileField::PsmallDiscription:
      return "Краткое описание";
    case ProfileField::Pkeywords:
      return "Ключевые слова";
    case ProfileField::Pkeywords2:
      return "Ключевые слова через пробел";
    case ProfileField::PVName:
      return "Имя";
    case ProfileField::PVSName:
      return "Фамилия";
    case ProfileField::PMail:
      return "E-mail";
    case ProfileField::PLogin:
      return "Логин";
    case ProfileField::PPassword:
      return "Пароль";
    case ProfileField::PPage:
      return "Страница ссылок";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

}  // namespace

FillShape::FillShape(std::vector<Part> parts) : parts_(std::move(parts)) {}

std::optional<ProfileField> FillShape::Single() const {
  // A single cut part, or any two parts, is not Single and takes the joined-text path in ValueFor.
  if (parts_.size() == 1 && parts_[0].words == 0) return parts_[0].field;
  return std::nullopt;
}

bool FillShape::Has(ProfileField field) const {
  for (const auto& part : parts_) {
    if (part.field == field) return true;
  }
  return false;
}

std::string FillShape::Text(const ProfileTexts& profile) const {
  std::string out;
  for (const auto& part : parts_) {
    const std::string text(TextRules::Trim(profile[static_cast<std::size_t>(part.field)]));
    const std::string piece =
        part.words > 0 ? Joined(WordsOf(text), static_cast<std::size_t>(part.words)) : text;
    // Empty profile texts are skipped, so no doubled or leading spaces appear.
    if (piece.empty()) continue;
    if (!out.empty()) out += ' ';
    out += piece;
  }
  return out;
}

std::optional<FillValue::Value> FillShape::ValueFor(const ControlDescription& control,
                                                    const ProfileTexts& profile) const {
  // A single whole field follows FillValue::For's per-field rules. Other shapes are cut at a word
  // to maxLength, and the value is credited to the first part's field.
  if (const auto single = Single()) return FillValue::For(control, *single, profile);
  std::string text = Text(profile);
  if (control.maxLength >= 0) text = FillValue::CutAtWord(text, control.maxLength);
  // This also covers an empty shape, whose Text is empty, so parts_.front() is never reached on an
  // empty list.
  if (text.empty()) return std::nullopt;
  return FillValue::Value{parts_.front().field, text};
}

std::optional<FillValue::Value> FillShape::ValueFor(const ControlDescription& control,
                                                    const ProfileTexts& profile,
                                                    const ProfileVariants& variants,
                                                    int turn) const {
  if (const auto single = Single()) {
    // Variants and turns matter only for a single field; a joined shape always gives the same
    // text.
    return FillValue::For(control, *single, profile, variants, turn);
  }
  return ValueFor(control, profile);
}

std::string FillShape::Key() const {
  if (parts_.empty()) return kEmpty;
  std::string out;
  for (const auto& part : parts_) {
    if (!out.empty()) out += '+';
    out += InfoOf(part.field).name;
    if (part.words > 0) out += "/" + std::to_string(part.words);
  }
  return out;
}

std::optional<FillShape> FillShape::FromKey(const std::string& key) {
  if (key == kEmpty) return FillShape();
  std::vector<Part> parts;
  std::size_t start = 0;
  // `<=` lets the loop run once past the last '+', so a trailing '+' leaves an empty name that is
  // checked like any other.
  while (start <= key.size()) {
    std::size_t end = key.find('+', start);
    if (end == std::string::npos) end = key.size();
    std::string name = key.substr(start, end - start);
    int words = 0;
    const auto slash = name.find('/');
    if (slash != std::string::npos) {
      const std::string count = name.substr(slash + 1);
      // One to three digits keep atoi in range; "0" is still refused just below.
      if (count.empty() || count.size() > 3 ||
          count.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
      }
      words = std::atoi(count.c_str());
      if (words <= 0) return std::nullopt;
      name.resize(slash);
    }
    bool known = false;
    for (const auto& info : ProfileFields()) {
      // A "password" part fails the whole key, so a hand-edited file cannot teach it.
      if (name == info.name && info.field != ProfileField::PPassword) {
        parts.push_back({info.field, words});
        known = true;
      }
    }
    if (!known) return std::nullopt;
    start = end + 1;
  }
  return FillShape(std::move(parts));
}

std::string FillShape::Describe() const {
  if (parts_.empty()) return "пусто";
  std::string out;
  for (const auto& part : parts_) {
    if (!out.empty()) out += ' ';
    out += ShortName(part.field);
    // For example "Имя (первые слова: 2)".
    if (part.words > 0) out += " (первые слова: " + std::to_string(part.words) + ")";
  }
  return out;
}

std::optional<FillShape> FillShape::Compose(const std::string& typed, const ProfileTexts& profile) {
  const std::vector<std::string> words = WordsOf(typed);
  if (words.empty()) return std::nullopt;
  // The password's slot stays empty, so it never matches any typed word.
  std::vector<std::vector<std::string>> texts(kProfileFieldCount);
  for (const auto& info : ProfileFields()) {
    if (info.field == ProfileField::PPassword) continue;
    texts[static_cast<std::size_t>(info.field)] =
        WordsOf(profile[static_cast<std::size_t>(info.field)]);
  }
  // cost[i]: the cheapest cover of the first i words; a whole text costs 1, a cut one 2, so that
  // "Пётр Смирнов" is the name and the surname, not the first word of some longer text.
  constexpr int kNone = std::numeric_limits<int>::max();
  const std::size_t n = words.size();
  std::vector<int> cost(n + 1, kNone);
  // from[i] holds where the last part of the best cover of i words started, and that part; the
  // initial pair is never read for a reachable i.
  std::vector<std::pair<std::size_t, Part>> from(n + 1, {0, Part{ProfileField::PURL, 0}});
  cost[0] = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (cost[i] == kNone) continue;
    for (const auto& info : ProfileFields()) {
      const auto& text = texts[static_cast<std::size_t>(info.field)];
      // Tries the first k words of this text against typed words i … i+k-1.
      for (std::size_t k = 1; k <= text.size() && i + k <= n; ++k) {
        const std::string& word = words[i + k - 1];
        const std::string& want = text[k - 1];
        const bool whole = k == text.size();
        // A whole match needs the last word exactly; a cut compares with separators stripped, so
        // "дерево" typed matches "дерево," in the profile.
        if (whole ? word != want : WithoutSeparator(word) != WithoutSeparator(want)) break;
        // Each part adds 1 when whole and 2 when cut. On a tie the strict `<` keeps the cover
        // found first.
        const int step = cost[i] + (whole ? 1 : 2);
        if (step < cost[i + k]) {
          cost[i + k] = step;
          from[i + k] = {i, Part{info.field, whole ? 0 : static_cast<int>(k)}};
        }
        if (word != want) break;  // only the last word of a cut may drop its separator
      }
    }
  }
  // Some typed word lies in no profile text, so nothing is taught.
  if (cost[n] == kNone) return std::nullopt;
  std::vector<Part> parts;
  // Walks back from n through from[] and inserts at the front, giving the parts in typed order.
  for (std::size_t at = n; at > 0; at = from[at].first)
    parts.insert(parts.begin(), from[at].second);
  return FillShape(std::move(parts));
}

}  // namespace tarvik
