#include "formfill/FieldClassifier.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <string>
#include <vector>

#include "formfill/CaptionRules.h"
#include "formfill/FieldWords.h"
#include "formfill/NameRules.h"
#include "text/TextRules.h"

namespace tarvik {

namespace {

using icu::UnicodeString;

constexpr FieldWords::Match P = FieldWords::Match::Part;
constexpr FieldWords::Match W = FieldWords::Match::Word;
constexpr FieldWords::Match S = FieldWords::Match::Start;

// The HTML autocomplete field name: the last token, after section-, shipping, home and the like.
std::string AutocompleteToken(const std::string& attribute) {
  std::string token, last;
  for (char c : attribute + " ") {
    if (TextRules::IsBlank(c)) {
      if (!token.empty() && token != "webauthn") last = token;
      token.clear();
    } else {
      token += TextRules::AsciiLower(c);
    }
  }
  return last;
}

// What the token says, if it says anything: a field, a refusal (a kind of text the profile does
// not hold, such as a phone number), or nothing ("on", "off", a name only ours would know).
std::optional<FieldWords::Verdict> FromAutocomplete(const std::string& token) {
  struct Known {
    const char* token;
    std::optional<ProfileField> field;
  };
  static const Known known[] = {
      {"email", ProfileField::PMail},
      {"url", ProfileField::PURL},
      {"username", ProfileField::PLogin},
      {"nickname", ProfileField::PLogin},
      {"given-name", ProfileField::PVName},
      {"family-name", ProfileField::PVSName},
      {"new-password", ProfileField::PPassword},
      {"current-password", ProfileField::PPassword},
      {"one-time-code", std::nullopt},
      {"honorific-prefix", std::nullopt},
      {"additional-name", std::nullopt},
      {"honorific-suffix", std::nullopt},
      {"organization-title", std::nullopt},
      {"organization", std::nullopt},
      {"street-address", std::nullopt},
      {"address-line1", std::nullopt},
      {"address-line2", std::nullopt},
      {"address-line3", std::nullopt},
      {"address-level1", std::nullopt},
      {"address-level2", std::nullopt},
      {"address-level3", std::nullopt},
      {"address-level4", std::nullopt},
      {"country", std::nullopt},
      {"country-name", std::nullopt},
      {"postal-code", std::nullopt},
      {"cc-name", std::nullopt},
      {"cc-number", std::nullopt},
      {"cc-exp", std::nullopt},
      {"cc-csc", std::nullopt},
      {"bday", std::nullopt},
      {"sex", std::nullopt},
      {"tel", std::nullopt},
      {"tel-national", std::nullopt},
      {"impp", std::nullopt},
      {"photo", std::nullopt},
  };
  for (const auto& k : known) {
    if (token == k.token) {
      if (!k.field) return FieldWords::Verdict{true, ProfileField::PURL};
      return FieldWords::Verdict{false, *k.field};
    }
  }
  return std::nullopt;
}

bool IsTextBox(const ControlDescription& c) {
  if (c.kind == "textarea") return true;
  if (c.kind != "input") return false;
  return c.type.empty() || c.type == "text" || c.type == "email" || c.type == "url" ||
         c.type == "password";
}

std::vector<UnicodeString> HumanTexts(const ControlDescription& c) {
  // The most telling first: what the page itself ties to the control, then the words a person
  // reads in front of it, which win over a placeholder that says otherwise.
  return {FieldWords::Fold(c.label), FieldWords::Fold(c.ariaLabel), FieldWords::Fold(c.before),
          FieldWords::Fold(c.placeholder), FieldWords::Fold(c.title)};
}

bool SaysSearch(const ControlDescription& c) {
  if (c.type == "search") return true;
  static const std::vector<FieldWords::Needle> words = {
      {"поиск", W}, {"найти", W}, {"искать", W}, {"search", W}, {"find", W}};
  // "search engines", "search terms" and "для поисковых систем" are about where the site is to
  // be found.
  static const std::vector<FieldWords::Needle> engines = {
      {"engine", S}, {"систем", S}, {"term", S}, {"keyword", S}, {"слов", S}};
  for (const auto& text : HumanTexts(c)) {
    bool search = false;
    for (const auto& n : words) search = search || FieldWords::Holds(text, n);
    bool engine = false;
    for (const auto& n : engines) engine = engine || FieldWords::Holds(text, n);
    if (search && !engine) return true;
  }
  const UnicodeString form = FieldWords::Fold(c.form);
  return FieldWords::Holds(form, {"search", P}) || FieldWords::Holds(form, {"поиск", P}) ||
         FieldWords::Holds(form, {"find", W});
}

// "Сколько будет 3 + 4?", "What is 2+5": a sum to solve is a captcha.
bool SaysSum(const UnicodeString& text) {
  int state = 0;  // 1: after a number, 2: after a number and an operator
  for (int32_t i = 0; i < text.length(); ++i) {
    const UChar c = text.charAt(i);
    if (u_isdigit(c)) {
      if (state == 2) return true;
      state = 1;
    } else if (c == '+' || c == '-' || c == 0x2212 || c == 0x00D7 || c == '*' || c == 'x') {
      state = state >= 1 ? 2 : 0;
    } else if (c != ' ') {
      state = 0;
    }
  }
  return false;
}

}  // namespace

std::optional<ProfileField> FieldClassifier::Classify(const ControlDescription& c) {
  const auto choice = Choose(c);
  if (!choice) return std::nullopt;
  return choice->field;
}

std::optional<FieldClassifier::Choice> FieldClassifier::Choose(const ControlDescription& c) {
  if (!IsTextBox(c) || c.disabled || c.readOnly || !c.visible) return std::nullopt;

  // A captcha or a search box may say so anywhere, in its label as well as in its name.
  static const std::vector<FieldWords::Rule> captcha = {CaptionRules::All().front()};
  for (const auto& text : HumanTexts(c)) {
    if (FieldWords::Apply(captcha, text) || SaysSum(text)) return std::nullopt;
  }
  for (const std::string* name : {&c.name, &c.id}) {
    if (FieldWords::ApplyToName(NameRules::Stops(), *name)) return std::nullopt;
  }
  if (SaysSearch(c)) return std::nullopt;

  const auto token = FromAutocomplete(AutocompleteToken(c.autocomplete));
  // A password box takes the password or nothing: not when its token asks for something else,
  // such as a one-time code.
  if (c.kind == "input" && c.type == "password") {
    if (token && (token->refuse || token->field != ProfileField::PPassword)) return std::nullopt;
    return Choice{ProfileField::PPassword, 6};
  }
  if (token) {
    if (token->refuse || token->field == ProfileField::PPassword) return std::nullopt;
    return Choice{token->field, 6};
  }

  auto decide = [&](const FieldWords::Verdict& v, int evidence) -> std::optional<Choice> {
    if (v.refuse) return std::nullopt;
    if (v.field == ProfileField::Pkeywords && WantsSpaces(c)) {
      return Choice{ProfileField::Pkeywords2, evidence};
    }
    return Choice{v.field, evidence};
  };
  if (c.type == "email") return Choice{ProfileField::PMail, 3};
  const auto texts = HumanTexts(c);
  static const int weight[] = {5, 4, 3, 3, 2};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (const auto v = FieldWords::Apply(CaptionRules::All(), texts[i]))
      return decide(*v, weight[i]);
  }
  for (const std::string* name : {&c.name, &c.id}) {
    if (const auto v = FieldWords::ApplyToName(NameRules::All(), *name)) return decide(*v, 1);
  }
  if (c.type == "url") return Choice{ProfileField::PURL, 0};
  return std::nullopt;
}

bool FieldClassifier::AsksToRepeat(const ControlDescription& c) {
  static const std::vector<FieldWords::Needle> words = {
      {"повтор", P},   {"ещё раз", P},  {"еще раз", P}, {"подтвер", P},
      {"confirm", P},  {"again", W},    {"repeat", S},  {"retype", P},
      {"re-enter", P}, {"re enter", P}, {"verify", S},  {"once more", P}};
  for (const auto& text : HumanTexts(c)) {
    for (const auto& n : words) {
      if (FieldWords::Holds(text, n)) return true;
    }
  }
  static const std::vector<FieldWords::Needle> names = {
      {"confirm", P}, {"again", P}, {"repeat", P}, {"retype", P}, {"verify", P}, {"povtor", P}};
  for (const std::string* name : {&c.name, &c.id}) {
    const UnicodeString run = FieldWords::RunOfName(*name);
    for (const auto& n : names) {
      if (FieldWords::Holds(run, n)) return true;
    }
  }
  return false;
}

bool FieldClassifier::WantsSpaces(const ControlDescription& c) {
  // The hint after the box counts too: "через пробел, без запятых" sits below it as often as not.
  std::vector<UnicodeString> texts = HumanTexts(c);
  texts.push_back(FieldWords::Fold(c.after));
  static const std::vector<FieldWords::Needle> noCommas = {{"без запят", P},     {"no comma", P},
                                                           {"without comma", P}, {"not comma", P},
                                                           {"keine komma", P},   {"без ком", P}};
  static const std::vector<FieldWords::Needle> commas = {
      {"запят", P}, {"comma", P}, {"komma", P}, {"через кому", P}};
  static const std::vector<FieldWords::Needle> spaces = {
      {"пробел", P}, {"space", S}, {"пробіл", P}, {"leerzeichen", P}};
  bool wanted = false;
  for (const auto& text : texts) {
    bool none = false;
    for (const auto& n : noCommas) none = none || FieldWords::Holds(text, n);
    if (!none) {
      for (const auto& n : commas) {
        if (FieldWords::Holds(text, n)) return false;
      }
    }
    for (const auto& n : spaces) wanted = wanted || FieldWords::Holds(text, n);
    wanted = wanted || none;
  }
  if (!wanted) {
    const UnicodeString words = FieldWords::OfName(c.name + " " + c.id);
    wanted = FieldWords::Holds(words, {"space", S}) || FieldWords::Holds(words, {"probel", S});
  }
  return wanted;
}

}  // namespace tarvik
