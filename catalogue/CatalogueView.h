#pragma once

#include <gtkmm/button.h>
#include <gtkmm/cellrenderertext.h>
#include <gtkmm/entry.h>
#include <gtkmm/treeview.h>

#include <gtkmm/tooltip.h>
#include <sigc++/signal.h>

#include <array>
#include <set>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueModel.h"
#include "catalogue/CatalogueOrder.h"
#include "catalogue/CatalogueSearch.h"
#include "catalogue/CatalogueTraits.h"
#include "catalogue/GridWidths.h"
#include "catalogue/RowStates.h"
#include "catalogue/StateRenderer.h"

namespace tarvik {

// Dresses the grid `base`: six fixed-width, resizable, read-only columns titled with row 0's
// cells, 24-pixel rows, lines between all cells, several rows selectable (rubber banding).
// Cells are read from the catalogue and decoded only when drawn, so 100,000 records cost
// nothing at load. A click on a column title sorts by it (again: the other way round); a double
// click on a column's edge fits the column to its longest text; a cell's whole text is its
// tooltip; with ShowStates() each row is tinted by its state, which the date column also names
// (by its sign where the word does not fit). Typing while the grid has the focus finds the next
// record whose address holds the text. Keep the object as long as the view; both must not
// outlive `catalogue`.
class CatalogueView {
 public:
  static constexpr int kRowHeight = 24;
  static constexpr int kWidths[Catalogue::kColumnCount] = {20, 140, 70, 90, 100, 105};
  // The accessible name of the find box that typing in the grid opens.
  static constexpr const char* kFindName = "Поиск по адресу в каталоге";

  CatalogueView(Gtk::TreeView& base, Catalogue& catalogue);
  ~CatalogueView();
  CatalogueView(const CatalogueView&) = delete;
  CatalogueView& operator=(const CatalogueView&) = delete;

  const Glib::RefPtr<CatalogueModel>& Model() const { return model_; }
  Gtk::TreeView& View() const { return base_; }
  // A column and its cells, for editing in place.
  Gtk::TreeViewColumn& Column(int column) { return columns_[column]; }
  Gtk::CellRendererText& Renderer(int column) { return renderers_[column]; }

  // The list path of a grid row (row 1 is path 0) in record order, for scrolling to or
  // selecting a record.
  static Gtk::TreeModel::Path PathOfRow(int gridRow);

  // Sorts and filters the list; the cursor stays on its record when the record is still shown.
  void SetCriteria(const CatalogueOrder::Criteria& criteria);
  sigc::signal<void()>& signal_criteria_changed() { return criteriaChanged_; }

  // Tints rows and names their state from now on; `states` must outlive the view.
  void ShowStates(const RowStates& states);
  // After the states changed otherwise than by the date cells (a check of the sites ended), and
  // once the rows are in: redraws, and describes the states that need more than their word to
  // a screen reader.
  void StatesChanged();

  // The text a cell's tooltip shows (empty: none): the whole cell, and in the date column the
  // row's state in words.
  Glib::ustring TooltipText(int gridRow, int column) const;
  // The date column's renderers: the date, then the state.
  Gtk::CellRendererText& DateRenderer() { return renderers_[Catalogue::kDate]; }
  StateRenderer& StateCell() { return stateRenderer_; }

  // The find box that typing in the grid opens, once it was opened.
  Gtk::Entry* FindBox() const { return findBox_; }

  // Fits a column to the longest text among the rows shown and its title, as a double click on
  // its edge does; told by signal_widths_changed() as a drag is.
  void FitColumn(int column);
  // Marks each record's traits at the end of its notes cell from now on, their words in the
  // cell's tooltip and accessible description (once the rows are in); `traits` must outlive the
  // view.
  void ShowTraits(const CatalogueTraits& traits);
  // After traits were found: redraws and describes the marked cells anew.
  void TraitsChanged();

  // The columns' widths; a width the user drags is told by signal_widths_changed().
  GridWidths::Widths Widths() const;
  void SetWidths(const GridWidths::Widths& widths);
  sigc::signal<void()>& signal_widths_changed() { return widthsChanged_; }

  // Gives the column titles, which sort when pressed, names that say so. Not before the rows
  // are in: an accessible of the grid is told of every cell the view gets.
  void NameTitles();

 private:
  void RenderCell(Gtk::CellRenderer* renderer, const Gtk::TreeModel::iterator& iter,
                  int column) const;
  void RenderState(const Gtk::TreeModel::iterator& iter);
  void RenderTraits(const Gtk::TreeModel::iterator& iter);
  void DescribeCell(int row, int column, const char* text);
  void UpdateTitle(int column);
  void TitleClicked(int column);
  void ShowSortIndicator();
  bool QueryTooltip(int x, int y, bool keyboard, const Glib::RefPtr<Gtk::Tooltip>& tooltip);
  // The date renderer as wide as a date of today's form: the state has the rest of the column.
  void FixDateWidth();
  bool ButtonPressed(GdkEventButton* event);
  // The find that typing in the grid starts: whether the row at `iter` fails the text.
  static gboolean FailsFind(GtkTreeModel* model, gint column, const gchar* key, GtkTreeIter* iter,
                            gpointer self);
  static void PlaceFind(GtkTreeView* view, GtkWidget* popup, gpointer self);

  Gtk::TreeView& base_;
  Catalogue& catalogue_;
  Glib::RefPtr<CatalogueModel> model_;
  std::array<Gtk::CellRendererText, Catalogue::kColumnCount> renderers_;
  std::array<Gtk::TreeViewColumn, Catalogue::kColumnCount> columns_;
  // In the date column after its text: the row's state in words, or its sign.
  StateRenderer stateRenderer_;
  // The text typed into the grid, as last searched for.
  std::string findText_;
  CatalogueSearch find_{""};
  Gtk::Entry* findBox_ = nullptr;  // GTK's, in its popup
  const RowStates* states_ = nullptr;
  std::set<int> described_;  // the rows whose date cell has an accessible description
  // At the end of the notes column: the compact mark of the record's traits.
  Gtk::CellRendererText traitsRenderer_;
  const CatalogueTraits* traits_ = nullptr;
  std::set<int> notesDescribed_;  // the rows whose notes cell tells their traits
  bool settingWidths_ = false;
  bool titlesNamed_ = false;
  sigc::signal<void()> criteriaChanged_;
  sigc::signal<void()> widthsChanged_;
};

}  // namespace tarvik
