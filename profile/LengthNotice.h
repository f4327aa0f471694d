#pragma once

#include <string>

namespace tarvik {

// What the profile page says about a box with a length limit: how much is left while the box has
// the focus, and that a paste or typing was cut to the limit. Counts are in characters.
class LengthNotice {
 public:
  // "Осталось символов: 120 из 255"; a text longer than the limit (loaded whole from its file)
  // says by how much.
  static std::string Left(int length, int maxChars);
  // That of `offered` characters only `kept` went into the box whose caption is `caption`
  // ("Описание (до 255 символов)": the part in brackets is left out).
  static std::string Cut(const std::string& caption, int offered, int kept, int maxChars);
  // "1 символ", "3 символа", "12 символов".
  static std::string Characters(int count);
};

}  // namespace tarvik
