#include "formfill/FormPairs.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>

namespace tarvik {

namespace {

bool IsDescription(ProfileField f) {
  return f == ProfileField::PDescription || f == ProfileField::PsmallDiscription;
}

// How much a box takes: a box of several lines more than one line; then its length limit, none
// being the most.
long Room(const ControlDescription& c) {
  const long lines = c.kind == "textarea" ? 1L << 40 : 0;
  return lines + (c.maxLength < 0 ? (1L << 39) : c.maxLength);
}

}  // namespace

bool FormPairs::SaysLong(const ControlDescription& c) {
  static const char* const words[] = {
      "full",    "large",     "long",  "detail",  "extended", "complete", "подроб",
      "полн",    "развернут", "длинн", "детальн", "повн",     "докладн",  "ausführ",
      "ausfuhr", "vollständ", "lange", "détaill", "detaill",  "complèt",  "complet",
      "longue",  "completa",  "larga", "extensa", "detallad"};
  for (const std::string* text :
       {&c.label, &c.ariaLabel, &c.before, &c.placeholder, &c.title, &c.after, &c.name, &c.id}) {
    icu::UnicodeString folded = icu::UnicodeString::fromUTF8(*text);
    folded.toLower(icu::Locale::getRoot());
    for (const char* w : words) {
      const icu::UnicodeString word = icu::UnicodeString::fromUTF8(w);
      // At the start of a word: «заполните» holds no «полн».
      for (int32_t at = folded.indexOf(word); at >= 0; at = folded.indexOf(word, at + 1)) {
        if (at == 0 || !u_isalpha(folded.char32At(at - 1))) return true;
      }
    }
  }
  return false;
}

namespace {

bool SaysAny(const ControlDescription& c, std::initializer_list<const char*> words) {
  for (const std::string* text : {&c.label, &c.ariaLabel, &c.before, &c.placeholder, &c.title}) {
    icu::UnicodeString folded = icu::UnicodeString::fromUTF8(*text);
    folded.toLower(icu::Locale::getRoot());
    for (const char* w : words) {
      const icu::UnicodeString word = icu::UnicodeString::fromUTF8(w);
      for (int32_t at = folded.indexOf(word); at >= 0; at = folded.indexOf(word, at + 1)) {
        if (at == 0 || !u_isalpha(folded.char32At(at - 1))) return true;
      }
    }
  }
  return false;
}

bool IsNickname(const ControlDescription& c) {
  return SaysAny(c, {"ник", "nick", "псевдоним", "pseudo", "alias", "spitzname"});
}

}  // namespace

std::vector<std::optional<ProfileField>> FormPairs::Nicknames(const std::vector<Box>& boxes) {
  std::vector<std::optional<ProfileField>> fields;
  bool otherLogin = false;
  for (const auto& box : boxes) {
    fields.push_back(box.field);
    if (box.field == ProfileField::PLogin && (box.taught || !IsNickname(*box.control))) {
      otherLogin = true;
    }
  }
  if (!otherLogin) return fields;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Box& box = boxes[i];
    if (box.field != ProfileField::PLogin || box.taught || !IsNickname(*box.control)) continue;
    const bool aName = SaysAny(*box.control, {"имя", "name", "ім'я", "nom", "nombre"});
    fields[i] = aName ? std::optional<ProfileField>(ProfileField::PVName) : std::nullopt;
  }
  return fields;
}

std::vector<ProfileField> FormPairs::Descriptions(const std::vector<Box>& boxes) {
  std::vector<ProfileField> fields;
  std::vector<std::size_t> pair;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    fields.push_back(boxes[i].field);
    if (IsDescription(boxes[i].field) && !boxes[i].taught) pair.push_back(i);
  }
  if (pair.size() < 2) return fields;
  // Where the captions already tell a short one from a long one, they are right.
  bool longOne = false, shortOne = false;
  for (std::size_t i : pair) {
    longOne = longOne || fields[i] == ProfileField::PDescription;
    shortOne = shortOne || fields[i] == ProfileField::PsmallDiscription;
  }
  if (longOne && shortOne) return fields;
  // The long one: the one whose words say so, else the one with the most room, else the last.
  std::optional<std::size_t> chosen;
  for (std::size_t i : pair) {
    if (SaysLong(*boxes[i].control)) {
      chosen = i;
      break;
    }
  }
  if (!chosen) {
    chosen = pair.back();
    for (std::size_t i : pair) {
      if (Room(*boxes[i].control) > Room(*boxes[*chosen].control)) chosen = i;
    }
  }
  for (std::size_t i : pair) fields[i] = ProfileField::PsmallDiscription;
  fields[*chosen] = ProfileField::PDescription;
  // Only one short one: the first of the others; the rest stay as they were read.
  bool first = true;
  for (std::size_t i : pair) {
    if (i == *chosen) continue;
    if (!first) fields[i] = boxes[i].field;
    first = false;
  }
  return fields;
}

}  // namespace tarvik
