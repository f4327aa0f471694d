#pragma once

#include <vector>

#include "formfill/ControlDescription.h"

namespace tarvik {

// Which forms of a page a fill leaves alone because they are beside the point: where one form
// takes the site's texts, the sign-in form of old members (one name and one password), a form of
// one box (a reminder, a newsletter), a comment form and a removal form next to it are not
// what the user came for.
class SideForms {
 public:
  struct Form {
    std::vector<const ControlDescription*> controls;  // all of its controls
    int planned = 0;                                  // how many of its boxes the fill would take
  };
  // For each form, in the order given, whether it is left alone.
  static std::vector<bool> Aside(const std::vector<Form>& forms);
};

}  // namespace tarvik
