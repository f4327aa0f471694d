#pragma once

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/fixed.h>
#include <gtkmm/window.h>
#include <sigc++/connection.h>

#include <array>
#include <string>

#include "app/FillControls.h"
#include "browser/TCppWebBrowser.h"
#include "catalogue/Catalogue.h"
#include "catalogue/RecordVariants.h"
#include "profile/ProfileModel.h"
#include "profile/ProfileVariants.h"
#include "text/HandlerGuard.h"

namespace tarvik {

// The variants of the title and the descriptions on the «Проект» page: a «…» button beside each
// of the three boxes opens their VariantsDialog, and «Чередовать варианты» makes the fill take
// them in turn from one catalogue to the next. Both are kept in project/variants.txt of the data
// folder (not in the program's settings: they are the site's texts, and another project has its
// own), written as soon as they change; the turn each record got stays in variants.tsv.
class VariantControls {
 public:
  // Reads the variants of `dataDir` (a damaged file is told once the window is up) and gives
  // them to `fill`; `texts`: the profile the page's boxes show.
  VariantControls(Gtk::Window& owner, ProfileModel& texts, FillControls& fill,
                  TCppWebBrowser& browser, const Catalogue& base, const std::string& dataDir,
                  HandlerGuard::Show showFailure);
  ~VariantControls();
  VariantControls(const VariantControls&) = delete;
  VariantControls& operator=(const VariantControls&) = delete;

  // Once the page is built: the controls go into `sheet` beside the title's and the
  // descriptions' `boxes`, each after its box in the page's focus chain.
  void PlaceOn(Gtk::Fixed& sheet, const std::array<Gtk::Entry*, 3>& boxes);

  // The walk opened the site of record `id`: its forms get that record's turn.
  void WalkSiteOpened(RecordId id, const std::string& address);

  std::array<Gtk::Button, 3> variantButtons;  // «…»: Варианты названия, описания, краткого
  Gtk::CheckButton rotateVariants;  // «Чередовать варианты»

 private:
  void Edit(ProfileField field);
  void Toggled();
  FormFillBridge::Variants ForFill();

  Gtk::Window& owner_;
  ProfileModel& texts_;
  TCppWebBrowser& browser_;
  const Catalogue& base_;
  std::string dataDir_;
  HandlerGuard::Show showFailure_;
  ProfileVariants variants_;
  RecordVariants turns_;
  RecordId walkRecord_ = 0;
  std::string walkSite_;
  std::array<sigc::connection, 3> clicked_;
  sigc::connection toggled_;
};

}  // namespace tarvik
