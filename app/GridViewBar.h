#pragma once

#include <gtkmm/box.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/label.h>
#include <sigc++/connection.h>

#include <optional>
#include <string>
#include <vector>

#include "app/LaterSteps.h"
#include "app/WalkRecording.h"
#include "catalogue/CatalogueView.h"
#include "catalogue/GridWidths.h"
#include "catalogue/RowStates.h"
#include "text/HandlerGuard.h"

namespace tarvik {

// The line above the grid that chooses what it shows: records of one state (все / ожидают /
// отложены / сделаны) and of one type, sorted by a column either way. It also keeps the
// columns' widths between runs and, once the window is on screen, gives the grid all its rows.
class GridViewBar : public Gtk::Box {
 public:
  GridViewBar();
  ~GridViewBar() override;

  // Connects the controls to the grid and puts the widths kept on it. Until the window is on
  // screen and has answered, the grid shows only its first screenful of rows, with their states
  // from `recording` (which must outlive the bar): a later step gives it all of them. Call before
  // the catalogue is loaded, and after the later steps that must come before the rows.
  void Attach(CatalogueView& view, const GridWidths& widths, LaterSteps& later,
              WalkRecording& recording);
  void NameControls();
  // The grid it is attached to.
  CatalogueView* View() const { return view_; }
  // The columns' widths anew for the window's text, as a start with it would give them, unless
  // they are the user's: kept from before or dragged.
  void FollowTextSize();
  // Whether the grid shows all its rows, and so has its name; the signal tells when it does.
  bool RowsShown() const { return rowsShown_; }
  sigc::signal<void>& signal_rows_shown() { return rowsShownSignal_; }

  Gtk::Label stateLabel;
  Gtk::ComboBoxText stateFilter;
  Gtk::Label typeLabel;
  Gtk::ComboBoxText typeFilter;
  Gtk::Label sortLabel;
  Gtk::ComboBoxText sortColumn;
  Gtk::CheckButton sortDescending;

 private:
  // The rows' states to the grid, at its first paint or with all its rows, whichever comes first.
  void ShowStates();
  void ShowAllRows();
  void ShowFailure(const std::string& message);
  void Apply();   // the controls' choice to the grid
  void Follow();  // the grid's criteria (a title clicked) to the controls
  void FillTypes();
  void QueueTypes();
  void WidthsChanged();
  void SaveWidths();
  // The form's widths grown with the window's text; in a larger text, each column at least as
  // wide as its title needs, from when the catalogue gives it.
  void ScaleWidths();
  // Widens a column of the form's width to what its title needs in a larger text.
  void FitTitle(int column);

  CatalogueView* view_ = nullptr;
  WalkRecording* recording_ = nullptr;
  sigc::connection firstDraw_;  // until the states are shown
  // A copy: the window's view and settings go before its pages, and so before the bar, which
  // still keeps a width dragged just before the close.
  std::optional<GridWidths> widths_;
  GridWidths::Widths pendingWidths_{};
  HandlerGuard::Show failure_;
  // The type filter's items after "все типы", as the type cells hold them.
  std::vector<std::string> types_;
  bool following_ = false;
  bool typesQueued_ = false;
  bool rowsShown_ = false;
  sigc::signal<void> rowsShownSignal_;
  sigc::connection saveWidths_;
  sigc::connection typesIdle_;
  sigc::connection rowsChanged_;
  std::vector<sigc::connection> titleFits_;  // until the user sets a width
  sigc::connection fitsIdle_;
  bool usersWidths_ = false;
};

}  // namespace tarvik
