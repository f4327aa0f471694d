#pragma once

#include <vector>

#include "formfill/FieldWords.h"

namespace tarvik {

// What the words a person reads by a box (its label, the words in front, a placeholder) say it
// is for, in Russian, English, Ukrainian and German.
class CaptionRules {
 public:
  // Read from the top: the first rule one of whose words a text holds decides. The narrower
  // meanings come first: "страница с обратной ссылкой" is a page, not the site's address, and
  // "имя пользователя" a login, not the owner's name. The first rule is the captcha's.
  static const std::vector<FieldWords::Rule>& All();
};

}  // namespace tarvik
