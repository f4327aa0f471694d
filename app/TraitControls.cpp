/*
 * Builds the «Пропускать:» menu button, whose check items choose which catalogue traits the walk
 * passes over, and gathers the traits themselves. Traits come from two sides: PageLoaded hands
 * each page of the walk's own site to the reader, and Answered turns an answer class into traits.
 * Both end in Keep, which adds them to the traits file by record identity and tells the view. The
 * choice is a bit mask held in the settings; ShowChoice copies it into the items and the label,
 * and showing_ keeps those ticks from calling Choose again. The walk asks PassOver about each
 * pending record.
 */
#include "app/TraitControls.h"

#include "browser/AccessibleName.h"
#include "browser/SubmissionWalk.h"
#include "catalogue/CatalogueView.h"
#include "catalogue/Records.h"
#include "formfill/FillScope.h"
#include "text/HandlerGuard.h"

namespace tarvik {

TraitControls::TraitControls(Gtk::Box& bar, Gtk::Widget& after, CatalogueView& view,
                             SubmissionWalk& walk, TCppWebBrowser& browser, Project& project,
                             const ProgramSettings& settings,
                             std::function<void(const std::string&)> failure)
    : view_(view),
      walk_(walk),
      project_(project),
      failure_(std::move(failure)),
      traits_(project.DataDir() + "/" + CatalogueTraits::kFileName),
      settings_(settings),
      reading_(browser) {
  // Both are loaded first because ShowChoice and ShowTraits below read the saved choice and the
  // kept traits.
  traits_.Load();
  settings_.Load();
  // Item i stands for kEach[i]. The array is sized from kEach, so the same index serves both.
  for (std::size_t i = 0; i < traitSkipItems.size(); ++i) {
    Gtk::CheckMenuItem& item = traitSkipItems[i];
    item.set_label(CatalogueTraits::SkipWord(CatalogueTraits::kEach[i]));
    item.signal_toggled().connect([this] {
      // ShowChoice sets the items itself. Without this guard, each set_active there would call
      // Choose with a half-built mask.
      if (showing_) return;
      // The mask is rebuilt from every item rather than by flipping one bit, so it always matches
      // the ticks as they stand. For example, items 0 and 2 ticked give kEach[0] | kEach[2].
      unsigned chosen = 0;
      for (std::size_t k = 0; k < traitSkipItems.size(); ++k)
        if (traitSkipItems[k].get_active()) chosen |= CatalogueTraits::kEach[k];
      HandlerGuard::Run(failure_, [this, chosen] { Choose(chosen); });
    });
    traitSkipMenu.append(item);
  }
  traitSkipMenu.show_all();
  traitSkip.set_popup(traitSkipMenu);
  traitSkip.set_tooltip_text(
      "Кнопка обхода пропускает ещё не пройденные каталоги, которые требуют отмеченного");
  bar.pack_start(traitSkip, Gtk::PACK_SHRINK);
  // Beside the other choice of what the walk passes over, «Пропускать недоступные».
  std::vector<Gtk::Widget*> children = bar.get_children();
  // If `after` is not among the bar's children, the button stays where pack_start put it.
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (children[i] == &after) {
      bar.reorder_child(traitSkip, static_cast<int>(i) + 1);
      break;
    }
  }
  traitSkip.show();
  ShowChoice();

  walk.SetPassOverChosen([this](int number) { return PassOver(number); });
  // The connection is kept so the destructor can cut it, and a page loaded after that no longer
  // reaches this object.
  loaded_ =
      browser.OnPageLoaded().connect([this](const Glib::ustring& uri) { PageLoaded(uri.raw()); });
  view_.ShowTraits(traits_);
}

TraitControls::~TraitControls() { loaded_.disconnect(); }

bool TraitControls::PassOver(int number) const {
  // Any overlap between the record's traits and the chosen mask passes it over. For example,
  // traits 0b0101 against a choice of 0b0100 leave 0b0100, so the result is true. With nothing
  // chosen (0), no record is passed over.
  return (traits_.Of(project_.Base().IdOf(number)) & settings_.PassOver()) != 0;
}

void TraitControls::Choose(unsigned traits) {
  settings_.SetPassOver(traits);
  ShowChoice();
}

void TraitControls::ShowChoice() {
  const unsigned chosen = settings_.PassOver();
  std::string words;
  showing_ = true;
  for (std::size_t i = 0; i < traitSkipItems.size(); ++i) {
    const auto trait = CatalogueTraits::kEach[i];
    traitSkipItems[i].set_active((chosen & trait) != 0);
    if (!(chosen & trait)) continue;
    if (!words.empty()) words += ", ";
    words += CatalogueTraits::SkipWord(trait);
  }
  showing_ = false;
  // An empty mask still gives the button a readable label.
  if (words.empty()) words = "ничего";
  traitSkip.set_label("Пропускать: " + words);
  // The visible label is cut at 28 characters so a long list does not widen the bar; the full list
  // goes into the accessible name below.
  if (auto* label = dynamic_cast<Gtk::Label*>(traitSkip.get_child())) {
    label->set_ellipsize(Pango::ELLIPSIZE_END);
    label->set_max_width_chars(28);
  }
  AccessibleName::Set(traitSkip, "Какие каталоги пропускать при обходе: " + words);
}

void TraitControls::PageLoaded(const std::string& uri) {
  // Only the pages of the site the walk opened tell about its record; the record is named by
  // its identity now, so a deletion while the page is read cannot move the finding elsewhere.
  const int number = walk_.Counter();
  // A counter below 1, or a number the base no longer has, leaves no record to credit the page to.
  // So does a page from another origin.
  if (number < 1 || !Records(project_.Base()).Has(number) ||
      !FillScope::OwnOrigin(walk_.Address(), uri))
    return;
  const RecordId id = project_.Base().IdOf(number);
  reading_.Read([this, id](unsigned traits) { Keep(id, traits); });
}

void TraitControls::Answered(RecordId id, const std::string& answerClass) {
  Keep(id, CatalogueTraits::FromAnswerClass(answerClass));
}

void TraitControls::Keep(RecordId id, unsigned traits) {
  // Zero traits tell nothing. A record deleted since the reading began has a row below 1 and is
  // dropped. The view is redrawn only when Add returns true.
  if (!traits || project_.Base().RowOf(id) < 1) return;
  try {
    if (traits_.Add(id, traits)) view_.TraitsChanged();
  } catch (const std::exception& e) {
    failure_(e.what());
  }
}

}  // namespace tarvik
