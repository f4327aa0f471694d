#include "app/VariantControls.h"

#include <glibmm/main.h>

#include <stdexcept>

#include "app/FailureDisplay.h"
#include "app/FormLayout.h"
#include "app/VariantsDialog.h"
#include "browser/AccessibleName.h"
#include "formfill/FillScope.h"

namespace tarvik {
namespace {

constexpr ProfileField kFields[] = {ProfileField::PName, ProfileField::PDescription,
                                    ProfileField::PsmallDiscription};

}  // namespace

VariantControls::VariantControls(Gtk::Window& owner, ProfileModel& texts, FillControls& fill,
                                 TCppWebBrowser& browser, const Catalogue& base,
                                 const std::string& dataDir, HandlerGuard::Show showFailure)
    : owner_(owner),
      texts_(texts),
      browser_(browser),
      base_(base),
      dataDir_(dataDir),
      showFailure_(std::move(showFailure)),
      turns_(dataDir + "/" + RecordVariants::kFileName) {
  std::string problem;
  try {
    variants_.Load(dataDir_);
  } catch (const std::runtime_error& e) {
    problem = e.what();
  }
  turns_.Load();
  if (!problem.empty()) {
    Glib::signal_idle().connect_once(
        [&owner, problem] { FailureDisplay::Inform(&owner, problem); });
  }
  fill.SetVariants([this] { return ForFill(); });
}

void VariantControls::PlaceOn(Gtk::Fixed& sheet, const std::array<Gtk::Entry*, 3>& boxes) {
  // Beside each box, in the gap before the right column; under «Выход», the check box.
  std::vector<Gtk::Widget*> chain = sheet.get_focus_chain();
  for (std::size_t k = 0; k < 3; ++k) {
    Gtk::Button& button = variantButtons[k];
    button.set_label("…");
    button.set_tooltip_text(VariantsDialog::Title(kFields[k]));
    AccessibleName::Set(button, VariantsDialog::Title(kFields[k]));
    FormLayout::Place(sheet, button, 194, 56 + 40 * static_cast<int>(k), 20, 21);
    button.show();
    clicked_[k] = button.signal_clicked().connect(
        [this, k] { HandlerGuard::Run(showFailure_, [this, k] { Edit(kFields[k]); }); });
    for (auto at = chain.begin(); at != chain.end(); ++at) {
      if (*at != boxes[k]) continue;
      chain.insert(at + 1, &button);
      break;
    }
  }
  rotateVariants.set_label("Чередовать варианты");
  AccessibleName::Set(rotateVariants, "Чередовать варианты текстов от каталога к каталогу");
  rotateVariants.set_active(variants_.Rotate());
  FormLayout::Place(sheet, rotateVariants, 424, 216, -1, 21);  // under «Заполнить из сайта»
  rotateVariants.show();
  chain.insert(chain.end() - (chain.empty() ? 0 : 1), &rotateVariants);
  sheet.set_focus_chain(chain);
  toggled_ = rotateVariants.signal_toggled().connect(
      [this] { HandlerGuard::Run(showFailure_, [this] { Toggled(); }); });
}

VariantControls::~VariantControls() {
  toggled_.disconnect();
  for (auto& c : clicked_) c.disconnect();
}

void VariantControls::WalkSiteOpened(RecordId id, const std::string& address) {
  walkRecord_ = id;
  walkSite_ = address;
}

void VariantControls::Edit(ProfileField field) {
  std::vector<std::string> all = {texts_.Text(field).raw()};
  for (const std::string& v : variants_.Further(field)) all.push_back(v);
  VariantsDialog dialog(owner_, field, all);
  if (dialog.run() != Gtk::RESPONSE_ACCEPT) return;
  ProfileVariants changed = variants_;
  changed.SetFurther(field, dialog.Further());
  // Written first: a failure leaves both the file and the variants as they were.
  changed.Save(dataDir_);
  variants_ = changed;
  // The first variant is the box's text, saved with the profile as any edit of it.
  texts_.Set(field, dialog.First());
}

void VariantControls::Toggled() {
  ProfileVariants changed = variants_;
  changed.SetRotate(rotateVariants.get_active());
  try {
    changed.Save(dataDir_);
  } catch (const std::runtime_error&) {
    // The box shows what is kept.
    toggled_.block();
    rotateVariants.set_active(variants_.Rotate());
    toggled_.unblock();
    throw;
  }
  variants_ = changed;
}

FormFillBridge::Variants VariantControls::ForFill() {
  FormFillBridge::Variants out{variants_, -1};
  if (!variants_.Rotate() || !walkRecord_ || !base_.RowOf(walkRecord_)) return out;
  // Only at the walk's own site: another site is no catalogue the record stands for.
  if (!FillScope::OwnOrigin(walkSite_, browser_.LocationURL())) return out;
  try {
    out.turn = turns_.TurnOf(walkRecord_);
  } catch (const std::runtime_error& e) {
    // The fill goes on with the longest variant that fits; the turn is not kept.
    showFailure_(e.what());
  }
  return out;
}

}  // namespace tarvik
