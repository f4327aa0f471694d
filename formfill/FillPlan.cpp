/*
 * Turns the page's controls into the list of writes a fill makes. The constructor reads each
 * control with its lesson, keeps those that yield a value as boxes, and groups every control by
 * formIndex. It then settles each form, where FormAssignment decides which boxes keep their text
 * and CategoryChoice may add one list option. Last, it emits the kept boxes in document order,
 * followed by the options. A form's boxes_ indexes must stay stable until Settle has run, so
 * boxes_ is only appended to.
 */
#include "formfill/FillPlan.h"

#include <map>
#include <utility>

#include "formfill/CategoryChoice.h"
#include "formfill/FillScope.h"
#include "formfill/FormAssignment.h"

namespace tarvik {

FillPlan::Reading FillPlan::Read(const ControlDescription& control,
                                 const FillCorrections::Lesson& lesson) {
  Reading r;
  // The choice may be empty; Heed then gets nullopt and can only return what the lesson taught.
  r.choice = FieldClassifier::Choose(control);
  r.shape = FillCorrections::Heed(
      lesson, control, r.choice ? std::optional<ProfileField>(r.choice->field) : std::nullopt);
  // What the user taught outweighs anything the page says.
  r.evidence = lesson.taught ? 7 : (r.choice ? r.choice->evidence : 0);
  return r;
}

FillPlan::FillPlan(const std::vector<ControlDescription>& controls,
                   const std::vector<FillCorrections::Lesson>& lessons, const ProfileTexts& profile,
                   const std::string& page, bool withPassword) {
  // Stands in when `lessons` is shorter than `controls` (for example empty), so indexing never
  // runs past it.
  const FillCorrections::Lesson untaught;
  std::map<int, Form> forms;
  for (std::size_t k = 0; k < controls.size(); ++k) {
    const ControlDescription& d = controls[k];
    // Every control joins its form before any skip below, so Settle's category list sees the whole
    // form and not only the boxes with text.
    Form& form = forms[d.formIndex];
    form.controls.push_back(k);
    const Reading r = Read(d, k < lessons.size() ? lessons[k] : untaught);
    // A box taught to stay empty, a password when it is not wanted, or a control with no value
    // never becomes a box and so is never written.
    if (r.shape.Empty()) continue;
    const bool secret = r.shape.Single() == ProfileField::PPassword;
    if (secret && !withPassword) continue;
    auto value = r.shape.ValueFor(d, profile);
    if (!value) continue;
    // The index is taken before the push, so it names the box added on the next line.
    form.boxes.push_back(boxes_.size());
    boxes_.push_back({k, r, std::move(*value), FieldClassifier::AsksToRepeat(d), secret, false});
  }
  // std::map walks forms in ascending formIndex, which fixes the order of the category options.
  for (const auto& [index, form] : forms) Settle(form, controls, profile);

  for (const Box& box : boxes_) {
    if (!box.kept) continue;
    // While the warning is still empty, each kept password box asks again, so the first non-empty
    // warning is the one kept.
    if (box.secret && warning_.empty()) {
      warning_ = FillScope::PasswordWarning(page, controls[box.control].action);
    }
    fills_.push_back({box.control, box.secret, box.value.text, -1});
  }
  // Options go after all text boxes, matching the order Fills() promises.
  fills_.insert(fills_.end(), options_.begin(), options_.end());
}

void FillPlan::Settle(const Form& form, const std::vector<ControlDescription>& controls,
                      const ProfileTexts& profile) {
  // Each profile text into one box of the form, and the confirmations.
  std::vector<FormAssignment::Candidate> candidates;
  for (std::size_t b : form.boxes) {
    const Box& box = boxes_[b];
    candidates.push_back(
        {controls[box.control].formIndex, box.value.field, box.reading.evidence, box.repeats});
  }
  // `keep` runs parallel to `candidates`, and so to form.boxes.
  const std::vector<bool> keep = FormAssignment::Keep(candidates);
  for (std::size_t j = 0; j < form.boxes.size(); ++j) boxes_[form.boxes[j]].kept = keep[j];

  // The form's category list, where it has one.
  std::vector<const ControlDescription*> members;
  for (std::size_t k : form.controls) members.push_back(&controls[k]);
  if (const auto choice = CategoryChoice::ForForm(members, profile)) {
    // choice->control indexes `members`, which runs parallel to form.controls; this maps it back
    // to the page's control index.
    options_.push_back({form.controls[choice->control], false, std::string(), choice->option});
  }
}

}  // namespace tarvik
