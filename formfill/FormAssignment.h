#pragma once

#include <vector>

#include "profile/ProfileField.h"

namespace tarvik {

// The form as a whole: each profile text goes into one box of a form, the one with the best
// evidence, the first in document order on a tie. A password and an e-mail may go into one more
// box each, the confirmation; repeated rows of the same kind after the first stay empty.
class FormAssignment {
 public:
  struct Candidate {
    int group;           // the form it belongs to
    ProfileField field;  // the profile text it would get
    int evidence;        // FieldClassifier::Choice::evidence
    bool repeats;        // its words ask to repeat another box (FieldClassifier::AsksToRepeat)
  };

  // Which of `candidates`, in document order, get their text.
  static std::vector<bool> Keep(const std::vector<Candidate>& candidates);
};

}  // namespace tarvik
