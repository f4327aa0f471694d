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

namespace {

// What the page calls a box, as short as a status bar wants it: its caption without the marks
// of a required field, at most a few words.
std::string Caption(const ControlDescription& c) {
  constexpr std::size_t kLongest = 40;
  for (const std::string* text : {&c.label, &c.ariaLabel, &c.before, &c.placeholder, &c.title}) {
    std::string out;
    bool space = false;
    for (char ch : *text) {
      const bool blank = ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
      if (blank) {
        space = !out.empty();
        continue;
      }
      if (static_cast<unsigned char>(ch) < 0x20) continue;
      if (space) out += ' ';
      space = false;
      out += ch;
    }
    while (!out.empty() && (out.back() == '*' || out.back() == ':' || out.back() == ' ')) {
      out.pop_back();
    }
    if (out.empty()) continue;
    if (out.size() > kLongest) out = FillValue::CutAtWord(out, static_cast<int>(kLongest)) + "…";
    return out;
  }
  return std::string();
}

}  // namespace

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
                   const std::string& page, bool withPassword)
    : FillPlan(controls, lessons, profile, page, withPassword, ProfileVariants(), -1) {}

FillPlan::FillPlan(const std::vector<ControlDescription>& controls,
                   const std::vector<FillCorrections::Lesson>& lessons, const ProfileTexts& profile,
                   const std::string& page, bool withPassword, const ProfileVariants& variants,
                   int turn) {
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
    auto value = r.shape.ValueFor(d, profile, variants, turn);
    if (!value) {
      if (!secret) form.empty.push_back(k);  // the profile has nothing fit for it
      continue;
    }
    form.boxes.push_back(boxes_.size());
    boxes_.push_back({k, r, std::move(*value), FieldClassifier::AsksToRepeat(d), secret, false});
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
  std::set<std::size_t> missed;
  for (std::size_t f = 0; f < order.size(); ++f) {
    if (!aside[f]) {
      // Boxes that look like the profile's yet get nothing: the user fills them by hand.
      missed.insert(order[f]->empty.begin(), order[f]->empty.end());
      for (std::size_t b : order[f]->boxes) {
        if (!boxes_[b].kept && !boxes_[b].repeats && !boxes_[b].secret) {
          missed.insert(boxes_[b].control);
        }
      }
      continue;
    }
    for (std::size_t b : order[f]->boxes) boxes_[b].kept = false;
    left.insert(order[f]->controls.begin(), order[f]->controls.end());
  }
  for (std::size_t k : missed) {
    std::string caption = Caption(controls[k]);
    if (!caption.empty() && std::find(missed_.begin(), missed_.end(), caption) == missed_.end()) {
      missed_.push_back(std::move(caption));
    }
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
    pair.push_back({&controls[box.control], box.value.field, box.reading.evidence >= 7});
  }
  const std::vector<ProfileField> fields = FormPairs::Descriptions(pair);
  for (std::size_t j = 0; j < form.boxes.size(); ++j) pair[j].field = fields[j];
  // A nickname box beside a login box.
  const std::vector<std::optional<ProfileField>> named = FormPairs::Nicknames(pair);
  std::vector<std::size_t> boxes;
  for (std::size_t j = 0; j < form.boxes.size(); ++j) {
    Box& box = boxes_[form.boxes[j]];
    if (!named[j]) continue;  // it takes nothing of the profile's
    boxes.push_back(form.boxes[j]);
    if (*named[j] == box.value.field) continue;
    if (auto value = FillValue::For(controls[box.control], *named[j], profile)) {
      box.value = std::move(*value);
    }
  }

  // Each profile text into one box of the form, and the confirmations.
  std::vector<FormAssignment::Candidate> candidates;
  for (std::size_t b : boxes) {
    const Box& box = boxes_[b];
    candidates.push_back(
        {controls[box.control].formIndex, box.value.field, box.reading.evidence, box.repeats});
  }
  const std::vector<bool> keep = FormAssignment::Keep(candidates);
  for (std::size_t j = 0; j < boxes.size(); ++j) boxes_[boxes[j]].kept = keep[j];

  // The form's category lists, where it has them.
  std::vector<const ControlDescription*> members;
  for (std::size_t k : form.controls) members.push_back(&controls[k]);
  for (const auto& choice : CategoryChoice::ForForm(members, profile)) {
    options_.push_back({form.controls[choice.control], false, std::string(), choice.option});
  }
}

}  // namespace tarvik
