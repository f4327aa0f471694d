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

  // The field with how strongly the page says so: 6 for an autocomplete token or a password box,
  // then by what decided it, the label (5), aria-label (4), the words in front (3), placeholder
  // (3), title (2), name or id (1), the input's type alone (0).
  struct Choice {
    ProfileField field;
    int evidence;
  };
  static std::optional<Choice> Choose(const ControlDescription& control);

  // Whether the words or the name of a box ask to repeat what another box took ("E-mail ещё раз",
  // "confirm_email").
  static bool AsksToRepeat(const ControlDescription& control);

  // Whether the words around a keyword box ask for the space-separated list; commas otherwise.
  static bool WantsSpaces(const ControlDescription& control);
};

}  // namespace tarvik
