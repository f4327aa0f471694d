#pragma once

#include <string>

namespace tarvik {

// The manual page tarvik(1), made from what --help prints, so that the two never tell different
// things. The help text's shape is read as it is written: a first line "Использование: SYNOPSIS",
// a second with what the program is, then paragraphs and option lines ("  --option ARG  what it
// does", continued by lines indented further).
class ManualPage {
 public:
  // The page in man(7) markup, UTF-8. `version` and `date` (YYYY-MM-DD) go into its title line.
  static std::string FromHelp(const std::string& help, const std::string& version,
                              const std::string& date);
};

}  // namespace tarvik
