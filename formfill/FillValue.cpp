/*
 * Picks and shapes the profile text a control gets. For puts the short description in for a long
 * one that overflows maxlength, fills an empty keyword list from the other one, rejoined, and cuts
 * prose at a word. The variant form tries VariantChoice first and falls back to For. Lengths count
 * UTF-16 units through PageLength, and the texts are made valid UTF-8 before any character walk.
 */
#include "formfill/FillValue.h"

#include <glib.h>

#include <vector>

#include "formfill/VariantChoice.h"
#include "text/TextRules.h"

namespace tarvik {

namespace {

// Word boundaries for CutAtWord and Rejoined: any Unicode space, a comma or a semicolon.
bool IsSeparator(gunichar c) { return g_unichar_isspace(c) || c == ',' || c == ';'; }

std::string Trimmed(const std::string& text) {
  // Trailing spaces and list separators, as a cut leaves them: "seo, каталог," -> "seo, каталог".
  std::size_t end = text.size();
  while (end > 0) {
    const char c = text[end - 1];
    // Colons and hyphens are trimmed here although they never split words, so a cut may end just
    // after one and lose it.
    if (TextRules::IsBlank(c) || c == ',' || c == ';' || c == ':' || c == '-') {
      --end;
    } else {
      break;
    }
  }
  return text.substr(0, end);
}

// The other keyword list, made from this one: words joined by ", " or by " ".
std::string Rejoined(const std::string& text, bool spaces) {
  std::vector<std::string> words;
  std::string word;
  // Walks whole UTF-8 characters, so a multibyte letter is copied whole; runs of separators give
  // no empty words: "a,, b" becomes "a b" or "a, b".
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (IsSeparator(c)) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.append(p, g_utf8_next_char(p) - p);
    }
  }
  if (!word.empty()) words.push_back(word);
  std::string out;
  for (const auto& w : words) {
    if (!out.empty()) out += spaces ? " " : ", ";
    out += w;
  }
  return out;
}

// Fields whose text may be cut at a word; For gives nothing for any other field whose text is too
// long.
bool IsProse(ProfileField field) {
  switch (field) {
    case ProfileField::PName:
    case ProfileField::PDescription:
    case ProfileField::PsmallDiscription:
    case ProfileField::Pkeywords:
    case ProfileField::Pkeywords2:
    case ProfileField::PVName:
    case ProfileField::PVSName:
      return true;
    default:
      return false;
  }
}

// Invalid bytes are replaced by g_utf8_make_valid, so the character walks that follow step over
// whole characters.
std::string Valid(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* made = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out = made;
  g_free(made);
  return out;
}

}  // namespace

int FillValue::PageLength(const std::string& text) {
  const std::string valid = Valid(text);
  int units = 0;
  for (const char* p = valid.c_str(); *p; p = g_utf8_next_char(p)) {
    // A character beyond the Basic Multilingual Plane takes a surrogate pair in UTF-16, so it
    // counts 2.
    units += g_utf8_get_char(p) > 0xFFFF ? 2 : 1;
  }
  return units;
}

std::string FillValue::CutAtWord(const std::string& input, int maxUnits) {
  const std::string text = Valid(input);
  // A negative limit means the control has no maxlength, and the text goes whole.
  if (maxUnits < 0 || PageLength(text) <= maxUnits) return text;
  if (maxUnits == 0) return std::string();
  int units = 0;
  std::size_t fits = 0;       // bytes of the longest start that fits
  std::size_t lastBreak = 0;  // bytes up to the last separator within it
  const char* p = text.c_str();
  for (; *p; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    const int width = c > 0xFFFF ? 2 : 1;
    // For "ab cd" and 4 units: a, b, the space (lastBreak 2) and c fit, and the loop stops at d.
    if (units + width > maxUnits) break;
    units += width;
    if (IsSeparator(c)) lastBreak = static_cast<std::size_t>(p - text.c_str());
    fits = static_cast<std::size_t>(g_utf8_next_char(p) - text.c_str());
  }
  // The cut falls between words when the character after it separates them.
  const bool atBreak = *p && IsSeparator(g_utf8_get_char(p));
  // Continuing: d is no separator, so the cut is "ab " up to lastBreak, trimmed to "ab".
  std::string cut = text.substr(0, atBreak ? fits : lastBreak);
  cut = Trimmed(cut);
  // Only when no separator came before the limit, or nothing but separators did: then whole
  // characters up to the limit.
  if (cut.empty()) cut = text.substr(0, fits);
  return cut;
}

std::optional<FillValue::Value> FillValue::For(const ControlDescription& control,
                                               ProfileField wanted, const ProfileTexts& profile) {
  auto text = [&](ProfileField f) -> const std::string& {
    return profile[static_cast<std::size_t>(f)];
  };
  ProfileField field = wanted;
  std::string value = text(field);
  const int max = control.maxLength;

  // The short description stands in only when the long one overflows a real maxlength and there is
  // a short one.
  if (field == ProfileField::PDescription && max >= 0 && PageLength(value) > max &&
      !text(ProfileField::PsmallDiscription).empty()) {
    field = ProfileField::PsmallDiscription;
  } else if (field == ProfileField::PsmallDiscription && value.empty()) {
    field = ProfileField::PDescription;
  }
  value = text(field);
  // An empty Pkeywords2 takes Pkeywords rejoined with spaces; an empty Pkeywords takes Pkeywords2
  // rejoined with ", ".
  if (value.empty() && (field == ProfileField::Pkeywords || field == ProfileField::Pkeywords2)) {
    const bool spaces = field == ProfileField::Pkeywords2;
    const ProfileField other = spaces ? ProfileField::Pkeywords : ProfileField::Pkeywords2;
    value = Rejoined(text(other), spaces);
  }
  if (value.empty()) return std::nullopt;
  if (max >= 0 && PageLength(value) > max) {
    if (!IsProse(field)) return std::nullopt;
    value = CutAtWord(value, max);
    // A cut that leaves nothing writes nothing.
    if (value.empty()) return std::nullopt;
  }
  return Value{field, Valid(value)};
}

std::optional<FillValue::Value> FillValue::For(const ControlDescription& control,
                                               ProfileField wanted, const ProfileTexts& profile,
                                               const ProfileVariants& variants, int turn) {
  auto whole = [&](ProfileField field) -> std::optional<Value> {
    const auto all = variants.All(field, profile[static_cast<std::size_t>(field)]);
    if (all.size() < 2) return std::nullopt;  // one text: For's rules as they are
    // VariantChoice decides from maxLength and turn; when it picks none, the next try or For
    // follows.
    const auto k = VariantChoice::Pick(all, control.maxLength, turn);
    if (!k) return std::nullopt;
    return Value{field, Valid(all[*k])};
  };
  // Only for fields ProfileVariants takes; for a long description whose variants give nothing, the
  // short description's variants come before the plain rules.
  if (ProfileVariants::Takes(wanted)) {
    if (auto v = whole(wanted)) return v;
    if (wanted == ProfileField::PDescription) {
      if (auto v = whole(ProfileField::PsmallDiscription)) return v;
    }
  }
  // For works on the profile's own text of the field.
  return For(control, wanted, profile);
}

}  // namespace tarvik
