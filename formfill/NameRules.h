#pragma once

#include <vector>

#include "formfill/FieldWords.h"

namespace tarvik {

// What a box's name and id say it is for, read as one lower-case run of letters and digits
// ("site_url" reads "siteurl"), with the short words that mean something only as a whole word of
// the name (FieldWords::ApplyToName).
class NameRules {
 public:
  // Captchas and search boxes: their names stop the control whatever its label says.
  static const std::vector<FieldWords::Rule>& Stops();
  // The fields, read from the top as CaptionRules are.
  static const std::vector<FieldWords::Rule>& All();
};

}  // namespace tarvik
