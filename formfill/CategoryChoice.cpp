#include "formfill/CategoryChoice.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>

#include "formfill/Stemmer.h"
#include "formfill/TopicWords.h"

namespace tarvik {

namespace {

using icu::UnicodeString;

// Words every kind of site uses, and the catch-all options ("Разное", "Other"): a match on them
// says nothing of where the project belongs. Compared before stemming.
const std::set<std::string>& StopWords() {
  static const std::set<std::string> words = {
      // Russian
      "и", "в", "во", "на", "для", "с", "со", "по", "из", "от", "до", "о", "об", "а", "но", "или",
      "не", "как", "что", "это", "все", "всех", "мы", "вы", "наш", "наши", "наша", "наше", "ваш",
      "ваши", "ваша", "при", "про", "под", "над", "без", "же", "так", "только", "также", "еще",
      "другое", "другие", "прочее", "разное", "сайт", "сайты", "сайтов", "сайта", "ресурсы",
      "ресурс", "интернет", "онлайн", "каталог", "выберите", "категория", "категорию", "раздел",
      "рубрика", "рубрику", "года", "год", "лет", "всей", "всему", "россии",
      // English
      "and", "or", "the", "a", "an", "of", "for", "in", "on", "to", "with", "by", "from", "at",
      "is", "are", "it", "its", "our", "your", "we", "you", "other", "others", "misc",
      "miscellaneous", "general", "all", "site", "sites", "web", "website", "websites", "online",
      "select", "choose", "category", "section", "more", "best", "new", "free", "top"};
  return words;
}

bool IsCyrillic(UChar32 c) {
  UErrorCode status = U_ZERO_ERROR;
  return uscript_getScript(c, &status) == USCRIPT_CYRILLIC;
}

std::string ToUtf8(const UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// Two stems are one word when equal, or when they differ only in the last letter or two of a long
// stem, where Snowball leaves a fleeting vowel ("игрушк", "игрушек") or a suffix it keeps
// ("child", "children").
bool SameWord(const std::string& a, const std::string& b) {
  if (a == b) return true;
  const UnicodeString ua = UnicodeString::fromUTF8(a), ub = UnicodeString::fromUTF8(b);
  const int32_t shorter = std::min(ua.length(), ub.length());
  int32_t common = 0;
  while (common < shorter && ua.charAt(common) == ub.charAt(common)) ++common;
  return common >= 5 && common >= shorter - 1;
}

// The profile's stems, each with the weight of the texts it stands in: the keywords tell most,
// then the title, then each description.
std::map<std::string, int> ProfileWeights(const ProfileTexts& profile) {
  struct Source {
    std::vector<ProfileField> fields;
    int weight;
  };
  const Source sources[] = {
      {{ProfileField::Pkeywords, ProfileField::Pkeywords2}, 3},
      {{ProfileField::PName}, 2},
      {{ProfileField::PsmallDiscription}, 1},
      {{ProfileField::PDescription}, 1},
  };
  std::map<std::string, int> weights;
  for (const auto& source : sources) {
    std::set<std::string> stems;
    for (ProfileField f : source.fields) {
      for (auto& stem : CategoryChoice::Stems(profile[static_cast<std::size_t>(f)])) {
        stems.insert(std::move(stem));
      }
    }
    for (const auto& stem : stems) weights[stem] += source.weight;
  }
  return weights;
}

// What an option's words earn: for each of its words, the weight of the profile's word that is
// the same word (the heaviest, when several are).
int Score(const std::string& option, const std::map<std::string, int>& profile) {
  int score = 0;
  std::set<std::string> seen;
  for (const auto& stem : CategoryChoice::Stems(option)) {
    if (!seen.insert(stem).second) continue;
    int best = 0;
    for (const auto& [word, weight] : profile) {
      if (weight > best && SameWord(stem, word)) best = weight;
    }
    score += best;
  }
  return score;
}

// A word of the keywords or of the title, or one that both descriptions have.
constexpr int kWellEnough = 2;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// "siteCategory", "cat_id", "rubrika": the words of a control's name, lower case.
std::vector<std::string> NameWords(const std::string& name) {
  std::vector<std::string> words(1);
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool upper = c >= 'A' && c <= 'Z';
    const bool lower = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (upper && i > 0 && name[i - 1] >= 'a' && name[i - 1] <= 'z') words.emplace_back();
    if (upper || lower) {
      words.back() += static_cast<char>(upper ? c - 'A' + 'a' : c);
    } else if (!words.back().empty()) {
      words.emplace_back();
    }
  }
  return words;
}

bool HasWord(const UnicodeString& text, const char* utf8) {
  const UnicodeString word = UnicodeString::fromUTF8(utf8);
  for (int32_t at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
    const int32_t end = at + word.length();
    if ((at == 0 || !u_isalpha(text.char32At(at - 1))) &&
        (end >= text.length() || !u_isalpha(text.char32At(end)))) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> CategoryChoice::Stems(const std::string& text) {
  // Made on first use and kept: a fill reads a few hundred words.
  thread_local Stemmer russian(Stemmer::Language::Russian);
  thread_local Stemmer english(Stemmer::Language::English);
  UnicodeString folded = UnicodeString::fromUTF8(text);
  folded.toLower(icu::Locale::getRoot());
  folded.findAndReplace(UnicodeString(static_cast<UChar32>(0x0451)),
                        UnicodeString(static_cast<UChar32>(0x0435)));
  struct Word {
    std::string text;
    bool cyrillic;
  };
  std::vector<Word> words;
  UnicodeString word;
  bool cyrillic = false;
  auto flush = [&] {
    if (word.isEmpty()) return;
    const std::string utf8 = ToUtf8(word);
    // One letter is no topic; "IT" and the like are too short to tell from a word of a sentence.
    if (word.countChar32() > 2 && !StopWords().count(utf8)) words.push_back({utf8, cyrillic});
    word.remove();
    cyrillic = false;
  };
  for (int32_t i = 0; i < folded.length();) {
    const UChar32 c = folded.char32At(i);
    i += U16_LENGTH(c);
    if (u_isalpha(c)) {
      word.append(c);
      cyrillic = cyrillic || IsCyrillic(c);
    } else {
      flush();
    }
  }
  flush();
  // A word of a known topic reads as the topic, in whatever language it is written.
  std::vector<std::string> stems;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i + 1 < words.size()) {
      std::string phrase = TopicWords::PhraseOf(words[i].text, words[i + 1].text);
      if (!phrase.empty()) {
        stems.push_back(std::move(phrase));
        ++i;
        continue;
      }
    }
    std::string topic = TopicWords::TopicOf(words[i].text);
    if (topic.empty()) topic = (words[i].cyrillic ? russian : english).Stem(words[i].text);
    stems.push_back(std::move(topic));
  }
  return stems;
}

bool CategoryChoice::IsCategoryList(const ControlDescription& list) {
  if (list.kind != "select" || list.disabled || !list.visible) return false;
  for (const std::string* text : {&list.label, &list.ariaLabel, &list.title, &list.before}) {
    UnicodeString folded = UnicodeString::fromUTF8(*text);
    folded.toLower(icu::Locale::getRoot());
    for (const char* word : {"категори", "рубрик", "раздел", "тематик", "category", "categories",
                             "section", "topic", "categor", "catégor", "kategor", "rubri", "розділ",
                             "тематик", "thema", "thème", "sección", "seccion"}) {
      if (folded.indexOf(UnicodeString::fromUTF8(word)) >= 0) return true;
    }
    // "Тема" only as a word of its own: not "темами", not "системы".
    if (HasWord(folded, "тема") || HasWord(folded, "theme") || HasWord(folded, "tema")) return true;
  }
  for (const std::string* name : {&list.name, &list.id}) {
    for (const auto& word : NameWords(*name)) {
      if (word == "cat" || word == "cats" || word == "catid" || word == "subcat" ||
          word == "rubric" || word == "rubrika" || word == "razdel" || word == "topic" ||
          word == "section" || word == "theme" || word == "thema" || word == "tema" ||
          word == "rozdil" || word == "rubrique" || word == "rubrik" ||
          StartsWith(word, "categor") || StartsWith(word, "subcategor") ||
          StartsWith(word, "kategor") || StartsWith(word, "tematik")) {
        return true;
      }
    }
  }
  return false;
}

std::optional<int> CategoryChoice::Best(const std::vector<std::string>& options,
                                        const ProfileTexts& profile) {
  const auto weights = ProfileWeights(profile);
  if (weights.empty()) return std::nullopt;
  int best = -1, bestScore = 0, runnerUp = 0;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const int score = Score(options[i], weights);
    if (score > bestScore) {
      runnerUp = bestScore;
      bestScore = score;
      best = static_cast<int>(i);
    } else if (score > runnerUp) {
      runnerUp = score;
    }
  }
  if (best < 0 || bestScore < kWellEnough || runnerUp == bestScore) return std::nullopt;
  return best;
}

std::vector<CategoryChoice::Choice> CategoryChoice::ForForm(
    const std::vector<const ControlDescription*>& form, const ProfileTexts& profile) {
  // A category and its subcategory are each chosen on their own: a person picks the best of
  // each, and a list whose options wait for the first choice has none that match yet.
  std::vector<Choice> choices;
  for (std::size_t i = 0; i < form.size(); ++i) {
    if (!IsCategoryList(*form[i]) || form[i]->userChose) continue;
    if (const auto option = Best(form[i]->options, profile)) choices.push_back({i, *option});
  }
  return choices;
}

}  // namespace tarvik
