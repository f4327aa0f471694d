#pragma once

#include <gtkmm/box.h>
#include <gtkmm/checkmenuitem.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>

#include <array>
#include <functional>
#include <string>

#include "app/Project.h"
#include "browser/TraitReading.h"
#include "catalogue/CatalogueTraits.h"
#include "catalogue/TraitSettings.h"

namespace tarvik {

class CatalogueView;
class SubmissionWalk;

// What each catalogue asks for: read from the walk site's pages as they load (and from the
// catalogue's answers), kept in traits.tsv, marked in the grid, and passed over by the walk
// for the traits chosen under «Пропускать:» (a menu button in the check bar).
class TraitControls {
 public:
  // The menu button goes into `bar` right after `after`; the choice is kept in `settings`.
  TraitControls(Gtk::Box& bar, Gtk::Widget& after, CatalogueView& view, SubmissionWalk& walk,
                TCppWebBrowser& browser, Project& project, const ProgramSettings& settings,
                std::function<void(const std::string&)> failure);
  ~TraitControls();
  TraitControls(const TraitControls&) = delete;
  TraitControls& operator=(const TraitControls&) = delete;

  const CatalogueTraits& Traits() const { return traits_; }
  // The class of the catalogue's answer to record `id`'s form: the traits it tells are kept.
  void Answered(RecordId id, const std::string& answerClass);
  // Whether the walk passes over pending record `number` for its traits.
  bool PassOver(int number) const;
  // The traits chosen, as the menu's items are ticked; kept in the settings.
  void Choose(unsigned traits);

  Gtk::MenuButton traitSkip;  // «Пропускать: …»
  Gtk::Menu traitSkipMenu;
  std::array<Gtk::CheckMenuItem, std::size(CatalogueTraits::kEach)> traitSkipItems;

 private:
  void PageLoaded(const std::string& uri);
  void Keep(RecordId id, unsigned traits);
  void ShowChoice();

  CatalogueView& view_;
  SubmissionWalk& walk_;
  Project& project_;
  std::function<void(const std::string&)> failure_;
  CatalogueTraits traits_;
  TraitSettings settings_;
  TraitReading reading_;
  bool showing_ = false;  // the items are being set to the choice, not ticked by the user
  sigc::connection loaded_;
};

}  // namespace tarvik
