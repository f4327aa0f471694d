/*
 * Decides whether one visible, editable, single-line text input asks for a person's whole name.
 * Each caption text is folded first, so that case, the letter ё and curly apostrophes do not
 * matter. SaysBoth then searches it for a phrase or abbreviation that names both parts of a name,
 * and the name and id are searched for their own markers. Has accepts a match anywhere; HasWord
 * accepts one only between characters that are not letters or digits.
 */
#include "formfill/FullNameBox.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <string>
#include <vector>

namespace tarvik {

namespace {

using icu::UnicodeString;

// Lower-cases by the root locale, then turns U+0451 (ё) into U+0435 (е) and both U+2019 and U+02BC
// into a plain apostrophe, so «ім’я» meets the phrases written «ім'я».
UnicodeString Folded(const std::string& utf8) {
  UnicodeString s = UnicodeString::fromUTF8(utf8);
  s.toLower(icu::Locale::getRoot());
  s.findAndReplace(UnicodeString(static_cast<UChar32>(0x0451)),
                   UnicodeString(static_cast<UChar32>(0x0435)));
  s.findAndReplace(UnicodeString(static_cast<UChar32>(0x2019)), UnicodeString("'"));
  s.findAndReplace(UnicodeString(static_cast<UChar32>(0x02BC)), UnicodeString("'"));
  return s;
}

bool HasWord(const UnicodeString& text, const char* utf8) {
  const UnicodeString word = UnicodeString::fromUTF8(utf8);
  // Every hit is checked and the search moves on by one place: in «фиолетовый фио» the first «фио»
  // runs into a letter and is skipped, while the second stands alone and counts.
  for (int32_t at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
    const int32_t end = at + word.length();
    if ((at == 0 || !u_isalnum(text.char32At(at - 1))) &&
        (end >= text.length() || !u_isalnum(text.char32At(end)))) {
      return true;
    }
  }
  return false;
}

bool Has(const UnicodeString& text, const char* utf8) {
  return text.indexOf(UnicodeString::fromUTF8(utf8)) >= 0;
}

bool SaysBoth(const UnicodeString& t) {
  // Words that name both parts, or the whole, of a person's name.
  static const char* const phrases[] = {"ф.и.о",
                                        "имя и фамил",
                                        "фамилия и имя",
                                        "фамилия, имя",
                                        "имя, фамил",
                                        "имя фамил",
                                        "полное имя",
                                        "full name",
                                        "fullname",
                                        "first and last",
                                        "first & last",
                                        "first/last",
                                        "name and surname",
                                        "first name and last name",
                                        "ім'я та прізвище",
                                        "ім'я і прізвище",
                                        "ім'я й прізвище",
                                        "прізвище та ім'я",
                                        "прізвище, ім'я",
                                        "п.і.б",
                                        "nombre y apellido",
                                        "nombre completo",
                                        "nom complet",
                                        "nom et prénom",
                                        "prénom et nom",
                                        "vor- und nachname",
                                        "vor- und zuname",
                                        "vollständiger name",
                                        "vollständigen namen"};
  // Phrases are plain substrings, so «имя и фамил» also takes «имя и фамилию».
  for (const char* p : phrases) {
    if (Has(t, p)) return true;
  }
  // The bare abbreviations need word edges on both sides, since their letters can sit inside
  // longer words.
  return HasWord(t, "фио") || HasWord(t, "піб");
}

}  // namespace

bool FullNameBox::AsksForBoth(const ControlDescription& c) {
  const bool box = c.kind == "input" && (c.type.empty() || c.type == "text");
  // Disabled, read-only and hidden boxes never count, whatever their captions say.
  if (!box || c.disabled || c.readOnly || !c.visible) return false;
  for (const std::string* text :
       {&c.label, &c.ariaLabel, &c.before, &c.placeholder, &c.title, &c.after}) {
    if (SaysBoth(Folded(*text))) return true;
  }
  for (const std::string* name : {&c.name, &c.id}) {
    const UnicodeString n = Folded(*name);
    // Underscores are neither letters nor digits, so "user_fio" matches and "fiord" does not;
    // "fullname" as a substring also takes "yourfullname".
    if (Has(n, "fullname") || Has(n, "full_name") || HasWord(n, "fio") || HasWord(n, "pib")) {
      return true;
    }
  }
  return false;
}

}  // namespace tarvik
