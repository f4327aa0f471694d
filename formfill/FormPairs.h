#pragma once

#include <optional>
#include <vector>

#include "formfill/ControlDescription.h"
#include "profile/ProfileField.h"

namespace tarvik {

// The boxes of one form read against each other. A form with two description boxes wants the
// short description in the plain or first one and the long one in the box called full, large,
// detailed or long («Описание» and «Полное описание», `description` and `full_description`),
// or, when no caption says so, in the larger box.
class FormPairs {
 public:
  struct Box {
    const ControlDescription* control;
    ProfileField field;  // what it would get read on its own
    bool taught;         // what the user taught stays as it is
  };
  // The field each box gets, in the order given.
  static std::vector<ProfileField> Descriptions(const std::vector<Box>& boxes);

  // A nickname box («Ваше имя или ник», "Nickname") takes the login only when the form has no
  // other login box; beside one, it is the person's name where its words say name, else nothing
  // of the profile's (its field is then none: std::nullopt).
  static std::vector<std::optional<ProfileField>> Nicknames(const std::vector<Box>& boxes);

  // Whether the words of a box call it the long one.
  static bool SaysLong(const ControlDescription& control);
};

}  // namespace tarvik
