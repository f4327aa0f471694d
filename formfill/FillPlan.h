#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "formfill/ControlDescription.h"
#include "formfill/FieldClassifier.h"
#include "formfill/FillCorrections.h"
#include "formfill/FillShape.h"
#include "formfill/FillValue.h"

namespace tarvik {

// What a fill writes where, decided from the page's controls as the page script described them:
// no page, no widget. Each box is read on its own first (what the user taught for it, else what
// its words say), then each form as a whole (one box per profile text, the confirmations, the
// category list): a rule that weighs one box against another of its form belongs to that second
// step, Settle.
class FillPlan {
 public:
  // One box as read on its own.
  struct Reading {
    std::optional<FieldClassifier::Choice> choice;  // what its words say, lessons aside
    FillShape shape;                                // what it takes: the lesson's, or the choice
    int evidence = 0;  // how strongly: 7 for what the user taught, the choice's otherwise
  };
  static Reading Read(const ControlDescription& control, const FillCorrections::Lesson& lesson);

  struct Fill {
    std::size_t control = 0;  // index into the controls planned for
    bool secret = false;      // the password goes there
    std::string text;         // what a text box gets
    int option = -1;          // the option a list gets; -1 for a text box
  };

  // `controls`: the page's controls in document order, their forms told apart by formIndex;
  // `lessons`: what the user taught for each (FillCorrections::LessonsFor), or none at all.
  // `page` is the address shown; the password goes into password boxes only `withPassword`.
  FillPlan(const std::vector<ControlDescription>& controls,
           const std::vector<FillCorrections::Lesson>& lessons, const ProfileTexts& profile,
           const std::string& page, bool withPassword);

  // The text boxes in document order, then each form's category list in the order of the forms.
  const std::vector<Fill>& Fills() const { return fills_; }
  // What the status bar says before the password goes in (FillScope::PasswordWarning), for the
  // first password box planned where it is not safe; empty otherwise.
  const std::string& PasswordWarning() const { return warning_; }

 private:
  // A box with the text it would get, before its form is looked at as a whole.
  struct Box {
    std::size_t control;
    Reading reading;
    FillValue::Value value;
    bool repeats;  // its words ask to repeat another box
    bool secret;
    bool kept = false;  // the form keeps it
  };
  // One form's boxes and all of its controls, each in document order.
  struct Form {
    std::vector<std::size_t> boxes;     // into boxes_
    std::vector<std::size_t> controls;  // into the controls planned for
  };

  // One form looked at as a whole: which of its boxes keep their text, and its category list.
  void Settle(const Form& form, const std::vector<ControlDescription>& controls,
              const ProfileTexts& profile);

  std::vector<Box> boxes_;
  std::vector<Fill> options_;
  std::vector<Fill> fills_;
  std::string warning_;
};

}  // namespace tarvik
