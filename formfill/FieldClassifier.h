#pragma once

#include <optional>

#include "formfill/ControlDescription.h"
#include "profile/ProfileField.h"

namespace tarvik {

// Decides which profile field a form control asks for, from what a person reading the page would
// go by: its kind, its autocomplete token, its label and the words around it, then its name and
// id. None for what must never be filled (hidden, disabled, read-only or invisible controls,
// captchas, search boxes, lists, check boxes, radio buttons, file inputs) and for what the
// profile has no text for.
class FieldClassifier {
 public:
  static std::optional<ProfileField> Classify(const ControlDescription& control);

  // Whether the words around a keyword box ask for the space-separated list; commas otherwise.
  static bool WantsSpaces(const ControlDescription& control);
};

}  // namespace tarvik
