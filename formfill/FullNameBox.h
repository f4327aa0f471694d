#pragma once

#include "formfill/ControlDescription.h"

namespace tarvik {

// A single box that asks for the whole name: «ФИО», «Имя и фамилия», "Your full name",
// "Your name (first and last)", «Ім'я та прізвище», "Nombre y apellidos". It takes the first
// name, a space and the surname.
class FullNameBox {
 public:
  static bool AsksForBoth(const ControlDescription& control);
};

}  // namespace tarvik
