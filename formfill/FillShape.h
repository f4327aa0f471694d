#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formfill/FillValue.h"
#include "profile/ProfileField.h"

namespace tarvik {

// What a box is to hold, as the user taught it: one profile text, several joined by a space (the
// owner's name and surname in one box), the first words of one (a shorter title), or nothing at
// all (the box stays empty).
class FillShape {
 public:
  struct Part {
    ProfileField field;
    int words = 0;  // the first this many words of the text; 0 for all of it
    bool operator==(const Part& o) const { return field == o.field && words == o.words; }
  };

  // The box stays empty.
  FillShape(std::nullopt_t = std::nullopt) {}  // NOLINT: a lesson of no field reads as this
  // The whole text of one field.
  FillShape(ProfileField field) : parts_{{field, 0}} {}  // NOLINT: as a lesson of one field
  explicit FillShape(std::vector<Part> parts);

  const std::vector<Part>& Parts() const { return parts_; }
  bool Empty() const { return parts_.empty(); }
  // The field, where the shape is the whole text of one.
  std::optional<ProfileField> Single() const;
  bool Has(ProfileField field) const;

  // The box's text made from the profile: the parts joined by a space, those with no text left
  // out; empty when none has any.
  std::string Text(const ProfileTexts& profile) const;
  // What a fill writes into `control`: FillValue's value for a single field; the joined text,
  // cut at a word to the control's maxlength, for the rest. None when there is nothing to write.
  std::optional<FillValue::Value> ValueFor(const ControlDescription& control,
                                           const ProfileTexts& profile) const;
  // The same with the profile's variants for a single field (FillValue::For's second form).
  std::optional<FillValue::Value> ValueFor(const ControlDescription& control,
                                           const ProfileTexts& profile,
                                           const ProfileVariants& variants, int turn) const;

  // As the corrections file keeps it: "PVName+PVSName", "PName/2", "-" for an empty box.
  std::string Key() const;
  // None for a key this program does not know (it teaches nothing then).
  static std::optional<FillShape> FromKey(const std::string& key);

  // What the status bar calls it: «Имя Фамилия», «Название (первые 2 слова)», «пусто».
  std::string Describe() const;

  // What `typed` is made of, word by word: whole profile texts and the first words of one, in
  // the fewest parts. None when some word comes from no text (the password never counts).
  static std::optional<FillShape> Compose(const std::string& typed, const ProfileTexts& profile);

  friend bool operator==(const FillShape& a, const FillShape& b) { return a.parts_ == b.parts_; }
  friend bool operator!=(const FillShape& a, const FillShape& b) { return !(a == b); }

 private:
  std::vector<Part> parts_;
};

}  // namespace tarvik
