#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/ProfileField.h"

namespace tarvik {

// The further variants of the title and of the two descriptions, and whether a fill takes them
// in turn. The first variant of each is the field's own RTF file, which stays as it always was;
// the others live in project/variants.txt beside it, UTF-8: a first line naming the file, then
// "rotate<TAB>0|1" and one line "<field><TAB><text>" per further variant, in order. The texts
// are single lines (the profile's entries take no line break); a tab or a backslash is written
// as "\t" or "\\".
class ProfileVariants {
 public:
  static constexpr const char* kFileName = "project/variants.txt";
  static constexpr const char* kHeader = "tarvik profile variants 1";
  // The first variant included.
  static constexpr std::size_t kMaxVariants = 5;

  // The fields that take variants: the title, the description, the short description.
  static bool Takes(ProfileField field);

  // Every variant of `field`, the first being `first` (the field's own text); empty variants
  // left out. A field without variants gives {first} when it is not empty.
  std::vector<std::string> All(ProfileField field, const std::string& first) const;
  // The variants after the first, as kept.
  const std::vector<std::string>& Further(ProfileField field) const;
  // Keeps at most kMaxVariants - 1 of `further`, empty ones dropped, line breaks made spaces.
  void SetFurther(ProfileField field, const std::vector<std::string>& further);

  bool Rotate() const { return rotate_; }
  void SetRotate(bool rotate) { rotate_ = rotate; }

  bool operator==(const ProfileVariants& other) const {
    return rotate_ == other.rotate_ && further_ == other.further_;
  }

  // The file's text, and what a file's text holds: none for a file that is not one of these.
  std::string Format() const;
  static std::optional<ProfileVariants> Parse(std::string_view bytes);

  // Reads <dataDir>/project/variants.txt; a missing file is no variants. A damaged one is
  // copied whole to variants.txt.damaged beside it (so the next save loses nothing of it) and
  // gives std::runtime_error with the message for the user; the variants are then none.
  void Load(const std::string& dataDir);
  // Replaces the file whole. Writes nothing where there are no variants and no file yet, so a
  // profile that never used them keeps its folder as it was. Throws std::runtime_error with the
  // message for the user.
  void Save(const std::string& dataDir) const;

 private:
  static std::size_t Slot(ProfileField field);

  std::array<std::vector<std::string>, 3> further_;
  bool rotate_ = false;
};

}  // namespace tarvik
