#include "app/GridViewBar.h"

#include <glibmm/main.h>

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <iostream>
#include <set>

#include "app/FailureDisplay.h"
#include "app/FormLengths.h"
#include "app/WindowStyle.h"
#include "browser/AccessibleName.h"
#include "catalogue/Records.h"
#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

// The first screenful of rows and some more: what the window shows at its first paint.
constexpr int kFirstRows = 64;
// A width is kept once the dragging has stopped this long.
constexpr unsigned kWidthsSaveDelayMs = 400;

const char* const kStates[] = {"все", "ожидают", "отложены", "сделаны"};

}  // namespace

GridViewBar::GridViewBar() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4) {
  set_border_width(2);
  stateLabel.set_text_with_mnemonic("_Показать:");
  for (const char* state : kStates) stateFilter.append(state);
  stateFilter.set_active(0);
  typeLabel.set_text_with_mnemonic("_Тип:");
  typeFilter.append("все типы");
  typeFilter.set_active(0);
  sortLabel.set_text_with_mnemonic("_Сортировать по:");
  for (const char* title : Records::kTitles) sortColumn.append(title);
  sortColumn.set_active(0);
  sortDescending.set_label("по _убыванию");
  sortDescending.set_use_underline(true);
  sortColumn.set_tooltip_text("Порядок строк на экране; в файлах записи остаются по номерам");
  for (Gtk::Widget* w :
       std::initializer_list<Gtk::Widget*>{&stateLabel, &stateFilter, &typeLabel, &typeFilter,
                                           &sortLabel, &sortColumn, &sortDescending})
    pack_start(*w, Gtk::PACK_SHRINK);
  set_focus_chain({&stateFilter, &typeFilter, &sortColumn, &sortDescending});
}

GridViewBar::~GridViewBar() {
  firstDraw_.disconnect();
  typesIdle_.disconnect();
  fitsIdle_.disconnect();
  rowsChanged_.disconnect();
  // A width dragged just before the close is kept all the same.
  if (saveWidths_.connected()) {
    saveWidths_.disconnect();
    try {
      widths_->Save(pendingWidths_);
    } catch (const std::exception& e) {
      std::cerr << "tarvik: " << e.what() << std::endl;
    }
  }
}

void GridViewBar::Attach(CatalogueView& view, const GridWidths& widths, LaterSteps& later,
                         WalkRecording& recording) {
  view_ = &view;
  widths_.emplace(widths);
  failure_ = [this](const std::string& message) { ShowFailure(message); };
  view.Model()->HoldRows(kFirstRows);
  recording_ = &recording;
  // The first paint shows each row's state already: the answer log is read for it then, once
  // the catalogue is loaded.
  firstDraw_ = view.View().signal_draw().connect(
      [this](const Cairo::RefPtr<Cairo::Context>&) {
        HandlerGuard::Run(failure_, [this] { ShowStates(); });
        return false;
      },
      false);
  // The step after the first paint and the window's answer to the window manager: a view takes
  // 100,000 rows in a tenth of a second, too long to keep the first paint waiting.
  later.Add([this] { HandlerGuard::Run(failure_, [&] { ShowAllRows(); }); });
  // The user's own widths are kept as set.
  if (const auto kept = widths.Load()) {
    view.SetWidths(*kept);
    usersWidths_ = true;
  } else {
    ScaleWidths();
  }

  const auto guarded = [this](void (GridViewBar::*work)()) {
    return [this, work] { HandlerGuard::Run(failure_, [&] { (this->*work)(); }); };
  };
  stateFilter.signal_changed().connect(guarded(&GridViewBar::Apply));
  typeFilter.signal_changed().connect(guarded(&GridViewBar::Apply));
  sortColumn.signal_changed().connect(guarded(&GridViewBar::Apply));
  sortDescending.signal_toggled().connect(guarded(&GridViewBar::Apply));
  view.signal_criteria_changed().connect(sigc::mem_fun(*this, &GridViewBar::Follow));
  view.signal_widths_changed().connect(sigc::mem_fun(*this, &GridViewBar::WidthsChanged));
  rowsChanged_ = view.Model()->GetCatalogue().signal_row_count_changed().connect(
      [this](int, int) { QueueTypes(); });
  FillTypes();
}

void GridViewBar::ScaleWidths() {
  for (auto& fit : titleFits_) fit.disconnect();
  titleFits_.clear();
  const double scale = WindowStyle::Scale(view_->View());
  GridWidths::Widths scaled;
  for (int c = 0; c < Catalogue::kColumnCount; ++c)
    scaled[c] = FormLengths::Scaled(scale, CatalogueView::kWidths[c]);
  view_->SetWidths(scaled);
  if (scale <= 1) return;
  for (int c = 0; c < Catalogue::kColumnCount; ++c) {
    if (Gtk::TreeViewColumn* column = view_->View().get_column(c))
      titleFits_.push_back(
          column->property_title().signal_changed().connect([this, c] { FitTitle(c); }));
  }
}

void GridViewBar::FollowTextSize() {
  if (!view_ || usersWidths_) return;
  ScaleWidths();
  if (titleFits_.empty()) return;
  // The titles are there already; they are measured once GTK has given them the new text.
  fitsIdle_.disconnect();
  fitsIdle_ = Glib::signal_idle().connect([this] {
    for (int c = 0; c < Catalogue::kColumnCount; ++c) FitTitle(c);
    return false;
  });
}

void GridViewBar::ShowStates() {
  if (!firstDraw_.connected()) return;
  firstDraw_.disconnect();
  view_->ShowStates(recording_->States());
}

void GridViewBar::ShowAllRows() {
  ShowStates();
  view_->Model()->ShowAllRows();
  // Named only now: an accessible of the grid is told of each cell the view takes.
  AccessibleName::Set(view_->View(), "База адресов");
  view_->NameTitles();
  view_->StatesChanged();
  rowsShown_ = true;
  rowsShownSignal_.emit();
}

void GridViewBar::ShowFailure(const std::string& message) {
  FailureDisplay::Show(dynamic_cast<Gtk::Window*>(get_toplevel()), message);
}

void GridViewBar::NameControls() {
  AccessibleName::Caption(stateLabel, stateFilter, "Показать записи");
  AccessibleName::Caption(typeLabel, typeFilter, "Тип записей");
  AccessibleName::Caption(sortLabel, sortColumn, "Сортировать по столбцу");
  AccessibleName::Set(sortDescending, "Сортировать по убыванию");
}

void GridViewBar::Apply() {
  if (following_ || !view_) return;
  CatalogueOrder::Criteria criteria;
  criteria.state =
      static_cast<CatalogueOrder::StateFilter>(std::max(stateFilter.get_active_row_number(), 0));
  const int type = typeFilter.get_active_row_number();
  if (type > 0 && type <= static_cast<int>(types_.size())) criteria.type = types_[type - 1];
  criteria.sortColumn = std::max(sortColumn.get_active_row_number(), 0);
  criteria.descending = sortDescending.get_active();
  view_->SetCriteria(criteria);
}

void GridViewBar::Follow() {
  const CatalogueOrder::Criteria& criteria = view_->Model()->CurrentCriteria();
  following_ = true;
  sortColumn.set_active(criteria.sortColumn);
  sortDescending.set_active(criteria.descending);
  following_ = false;
}

void GridViewBar::QueueTypes() {
  // An import changes the count by the hundred: the list is made once the main loop is idle.
  if (typesQueued_) return;
  typesQueued_ = true;
  typesIdle_ = Glib::signal_idle().connect([this] {
    typesQueued_ = false;
    HandlerGuard::Run(failure_, [this] { FillTypes(); });
    return false;
  });
}

void GridViewBar::FillTypes() {
  const Catalogue& catalogue = view_->Model()->GetCatalogue();
  std::set<std::string> found;
  const std::vector<std::string>& cells = catalogue.ColumnCells(Catalogue::kType);
  for (int row = 1; row + 1 < catalogue.RowCount(); ++row) found.insert(cells[row]);
  found.erase(std::string());
  std::vector<std::string> types(found.begin(), found.end());
  if (types == types_) return;
  const std::string chosen = view_->Model()->CurrentCriteria().type;
  following_ = true;
  typeFilter.remove_all();
  typeFilter.append("все типы");
  int active = 0;
  for (size_t i = 0; i < types.size(); ++i) {
    typeFilter.append(AnsiCodec::ToUtf8(types[i]));
    if (types[i] == chosen) active = static_cast<int>(i) + 1;
  }
  types_ = std::move(types);
  typeFilter.set_active(active);
  following_ = false;
  // A type that is gone shows every type again.
  if (active == 0 && !chosen.empty()) Apply();
}

void GridViewBar::WidthsChanged() {
  usersWidths_ = true;
  fitsIdle_.disconnect();
  for (auto& fit : titleFits_) fit.disconnect();
  pendingWidths_ = view_->Widths();
  saveWidths_.disconnect();
  saveWidths_ = Glib::signal_timeout().connect(
      [this] {
        HandlerGuard::Run(failure_, [this] { SaveWidths(); });
        return false;
      },
      kWidthsSaveDelayMs);
}

void GridViewBar::SaveWidths() { widths_->Save(pendingWidths_); }

void GridViewBar::FitTitle(int column) {
  Gtk::TreeViewColumn* title = view_->View().get_column(column);
  Gtk::Widget* button = title ? title->get_button() : nullptr;
  if (!button) return;
  int minimum = 0, natural = 0;
  button->get_preferred_width(minimum, natural);
  GridWidths::Widths widths = view_->Widths();
  if (widths[column] >= natural) return;
  widths[column] = natural;
  view_->SetWidths(widths);
}

}  // namespace tarvik
