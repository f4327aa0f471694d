#pragma once

#include <array>
#include <optional>
#include <string>

#include "formfill/ControlDescription.h"
#include "profile/ProfileField.h"
#include "profile/ProfileVariants.h"

namespace tarvik {

// The profile's twelve texts, UTF-8, in the order of ProfileField.
using ProfileTexts = std::array<std::string, kProfileFieldCount>;

// Shapes a profile text for the control that asked for it: the short description where the long
// one does not fit, the other keyword list where the asked-for one is empty, prose cut at the
// last whole word that fits the control's maxlength.
class FillValue {
 public:
  struct Value {
    ProfileField field;  // the field the text comes from
    std::string text;
  };

  // None when there is nothing fit to write: an empty text, or an address, e-mail, login or
  // password longer than the control takes (cut, it would be wrong).
  static std::optional<Value> For(const ControlDescription& control, ProfileField wanted,
                                  const ProfileTexts& profile);
  // As For, but the title and the descriptions may come from their variants: the one that fits
  // the control's maxlength whole (VariantChoice, `turn` as there); a long description none of
  // whose variants fits gives way to a short description variant that does. Where nothing fits
  // whole, For's cut of the first variant.
  static std::optional<Value> For(const ControlDescription& control, ProfileField wanted,
                                  const ProfileTexts& profile, const ProfileVariants& variants,
                                  int turn);

  // The longest start of `text` that ends at a whole word and is at most `maxUnits` UTF-16 code
  // units long (the way pages count maxlength), without trailing spaces or separators. When not
  // even the first word fits, as many whole characters as fit.
  static std::string CutAtWord(const std::string& text, int maxUnits);

  // The text's length as a page counts it: UTF-16 code units.
  static int PageLength(const std::string& text);
};

}  // namespace tarvik
