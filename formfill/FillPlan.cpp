#include "formfill/FillPlan.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "formfill/CategoryChoice.h"
#include "formfill/FillScope.h"
#include "formfill/FormAssignment.h"
#include "formfill/FormPairs.h"
#include "formfill/FullNameBox.h"
#include "formfill/SideForms.h"

namespace tarvik {

FillPlan::Reading FillPlan::Read(const ControlDescription& control,
                                 const FillCorrections::Lesson& lesson) {
  Reading r;
  r.choice = FieldClassifier::Choose(control);
  r.shape = FillCorrections::Heed(
      lesson, control, r.choice ? std::optional<ProfileField>(r.choice->field) : std::nullopt);
  // What the user taught outweighs anything the page says.
  r.evidence = lesson.taught ? 7 : (r.choice ? r.choice->evidence : 0);
  // One box for the whole name: the first name and the surname, whatever part of it the first
  // words named ("Your name", then "first and last").
  const bool aName = !r.choice || r.choice->field == ProfileField::PVName ||
                     r.choice->field == ProfileField::PVSName;
  if (!lesson.taught && aName && FullNameBox::AsksForBoth(control)) {
    r.shape = FillShape({{ProfileField::PVName, 0}, {ProfileField::PVSName, 0}});
    r.evidence = 5;
  }
  return r;
}

FillPlan::FillPlan(const std::vector<ControlDescription>& controls,
                   const std::vector<FillCorrections::Lesson>& lessons, const ProfileTexts& profile,
                   const std::string& page, bool withPassword) {
  const FillCorrections::Lesson untaught;
  std::map<int, Form> forms;
  for (std::size_t k = 0; k < controls.size(); ++k) {
    const ControlDescription& d = controls[k];
    Form& form = forms[d.formIndex];
    form.controls.push_back(k);
    const Reading r = Read(d, k < lessons.size() ? lessons[k] : untaught);
    if (r.shape.Empty()) continue;
    const bool secret = r.shape.Single() == ProfileField::PPassword;
    if (secret && !withPassword) continue;
    auto value = r.shape.ValueFor(d, profile);
    if (!value) continue;
    form.boxes.push_back(boxes_.size());
    boxes_.push_back(
        {k, std::move(*value), r.evidence, FieldClassifier::AsksToRepeat(d), secret, false});
  }
  for (const auto& [index, form] : forms) Settle(form, controls, profile);

  // The forms beside the point stay as they are, their lists too.
  std::vector<SideForms::Form> sides;
  std::vector<const Form*> order;
  for (const auto& [index, form] : forms) {
    SideForms::Form side;
    for (std::size_t k : form.controls) side.controls.push_back(&controls[k]);
    for (std::size_t b : form.boxes) side.planned += boxes_[b].kept ? 1 : 0;
    sides.push_back(std::move(side));
    order.push_back(&form);
  }
  const std::vector<bool> aside = SideForms::Aside(sides);
  std::set<std::size_t> left;
  for (std::size_t f = 0; f < order.size(); ++f) {
    if (!aside[f]) continue;
    for (std::size_t b : order[f]->boxes) boxes_[b].kept = false;
    left.insert(order[f]->controls.begin(), order[f]->controls.end());
  }
  options_.erase(std::remove_if(options_.begin(), options_.end(),
                                [&](const Fill& o) { return left.count(o.control) > 0; }),
                 options_.end());

  for (const Box& box : boxes_) {
    if (!box.kept) continue;
    if (box.secret && warning_.empty()) {
      warning_ = FillScope::PasswordWarning(page, controls[box.control].action);
    }
    fills_.push_back({box.control, box.secret, box.value.text, -1});
  }
  fills_.insert(fills_.end(), options_.begin(), options_.end());
}

void FillPlan::Settle(const Form& form, const std::vector<ControlDescription>& controls,
                      const ProfileTexts& profile) {
  // Two descriptions: the short one and the long one.
  std::vector<FormPairs::Box> pair;
  for (std::size_t b : form.boxes) {
    const Box& box = boxes_[b];
    pair.push_back({&controls[box.control], box.value.field, box.evidence >= 7});
  }
  const std::vector<ProfileField> fields = FormPairs::Descriptions(pair);
  for (std::size_t j = 0; j < form.boxes.size(); ++j) {
    Box& box = boxes_[form.boxes[j]];
    if (fields[j] == box.value.field) continue;
    if (auto value = FillValue::For(controls[box.control], fields[j], profile)) {
      box.value = std::move(*value);
    }
  }

  // Each profile text into one box of the form, and the confirmations.
  std::vector<FormAssignment::Candidate> candidates;
  for (std::size_t b : form.boxes) {
    const Box& box = boxes_[b];
    candidates.push_back(
        {controls[box.control].formIndex, box.value.field, box.evidence, box.repeats});
  }
  const std::vector<bool> keep = FormAssignment::Keep(candidates);
  for (std::size_t j = 0; j < form.boxes.size(); ++j) boxes_[form.boxes[j]].kept = keep[j];

  // The form's category lists, where it has them.
  std::vector<const ControlDescription*> members;
  for (std::size_t k : form.controls) members.push_back(&controls[k]);
  for (const auto& choice : CategoryChoice::ForForm(members, profile)) {
    options_.push_back({form.controls[choice.control], false, std::string(), choice.option});
  }
}

}  // namespace tarvik
