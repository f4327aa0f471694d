#pragma once

#include <optional>
#include <string>

#include "profile/ProfileField.h"

namespace tarvik {

// What a box's caption says in the words the main rules do not know: captions in French,
// Spanish, German and Ukrainian, and the captions of a page of the user's where something of the
// catalogue's is to stand («адрес страницы, где будет стоять счётчик», "URL of the page with our
// button"). Read before the main rules, since "Titre du site" is a title and not the site.
class CaptionHints {
 public:
  struct Hint {
    bool refuse;  // the box wants what the profile has no text for
    ProfileField field;
  };
  // `text`: a caption as the page has it (UTF-8).
  static std::optional<Hint> Read(const std::string& text);
  // `name`: a control's name or id.
  static std::optional<Hint> ReadName(const std::string& name);
};

}  // namespace tarvik
