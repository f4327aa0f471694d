#pragma once

#include <glibmm/signalproxy.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/treeview.h>

#include <string>
#include <vector>

#include "app/CataloguePageControls.h"
#include "app/GridViewBar.h"
#include "catalogue/Catalogue.h"

namespace tarvik {

namespace test {
struct PageAccess;
}

// Page 1 "База адресов": the catalogue grid `base` with the find bar above it, and the entry
// panel `Panel1` at the right edge. Its controls keep the form's names and are the page's own:
// the project's parts reach them through what the page offers here.
class CataloguePage : private CataloguePageControls {
 public:
  // Lays the page out; `promo` is the small promotional browser at the panel's foot.
  void BuildCataloguePage(Gtk::Widget& promo);
  // What a screen reader says for the page's controls.
  void NameCatalogueControls();
  // The page's tab.
  Gtk::Widget& Tab() { return sheet1Scroll; }

  // Shows the find bar with its text selected, for Ctrl+F and F3.
  void ShowFindBar(bool selectAll);
  void HideFindBar();
  bool FindBarShown() const { return findBar.get_visible(); }
  bool FindHasFocus() const { return EFind.has_focus(); }
  // While the catalogue has no record, a line over the empty grid says what to do first.
  void ShowEmptyHint(const Catalogue& catalogue);
  // Moves the grid's cursor to the next (or previous) record whose address or notes hold the find
  // field's text, from the cursor's record (or the one after it), in record order and among the
  // rows the grid shows; false when there is none.
  bool FindInCatalogue(const Catalogue& catalogue, bool forward, bool includeCurrent);

  // The grid, the column that holds it (with the bars above it) and what it shows.
  Gtk::TreeView& Grid() { return base; }
  Gtk::Box& GridColumn() { return gridColumn; }
  GridViewBar& ViewBar() { return viewBar; }
  Gtk::Button& ExportButton() { return exportButton; }

  // The entry panel: what the user typed for a new record, and the panel made ready for the next.
  Glib::ustring NewAddress() const { return EURL.get_text(); }
  Glib::ustring NewType() { return CType.get_entry_text(); }
  Glib::ustring NewNotes() const { return Zamet.get_text(); }
  void ClearNewRecord();
  // The type box's items, in order.
  std::vector<std::string> Types();
  // The count file's text in the memo, and the remaining count under it.
  void ShowCount(const Glib::ustring& text);
  void ShowRemaining(const Glib::ustring& text);

  Glib::SignalProxy<void> signal_add() { return BitBtn1.signal_clicked(); }
  Glib::SignalProxy<void> signal_exit() { return BitBtn4.signal_clicked(); }
  Glib::SignalProxy<void> signal_list() { return BitBtn19.signal_clicked(); }
  Glib::SignalProxy<void> signal_find_changed() { return EFind.signal_changed(); }
  // "Добавить", the page's default button.
  void PressAdd() { BitBtn1.clicked(); }

 private:
  friend struct test::PageAccess;

  void BuildCatalogueTools();
  void DescribeGrid();
};

}  // namespace tarvik
