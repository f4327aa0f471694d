#pragma once

#include <glibmm/object.h>
#include <gtkmm/treemodel.h>
#include <gtkmm/treepath.h>
#include <sigc++/signal.h>

#include <limits>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueOrder.h"

namespace tarvik {

// The tree model behind `base`: a flat list over the catalogue's grid rows 1 .. RowCount() - 1
// (row 0 is shown as the column titles), in record order or sorted and filtered by a
// CatalogueOrder, which changes nothing in the catalogue. It copies no cell: an iter's user_data
// is the list index, and values are read from the catalogue and decoded when asked for. Each of
// the six model columns is a UTF-8 string.
//
// It watches the catalogue's signals; its connections end when it goes, whatever the order in
// which several models go.
// The interface base comes first: its constructor must run before Glib::Object registers the
// custom type, or GLib refuses to add the interface after class_init.
class CatalogueModel : public Gtk::TreeModel, public Glib::Object {
 public:
  static Glib::RefPtr<CatalogueModel> Create(Catalogue& catalogue);
  ~CatalogueModel() override;

  Catalogue& GetCatalogue() const { return catalogue_; }

  // The grid row an iter of this model points at, or -1 for a foreign or stale iter.
  int GridRow(const const_iterator& iter) const;
  int GridRow(const GtkTreeIter* iter) const;
  // The list path of a grid row; empty when the list does not show the row.
  Path PathOf(int gridRow) const;
  // How many rows the list shows, and the grid row at a list position.
  int ShownRows() const { return shown_; }
  int GridRowAt(int index) const { return index >= 0 && index < shown_ ? RowAt(index) : -1; }

  // Sorts and filters the list (a reset); record order and no filter need no list of rows. A
  // sorted list is sorted again when rows come or go; a changed cell keeps its row's place until
  // the criteria are set again.
  void SetCriteria(const CatalogueOrder::Criteria& criteria);
  const CatalogueOrder::Criteria& CurrentCriteria() const { return criteria_; }

  // Shows at most the first `rows` rows until ShowAllRows(): a window can be painted with its
  // first screenful before the view takes 100,000 rows. Rows past them are not announced.
  void HoldRows(int rows);
  void ShowAllRows();  // a reset when rows were held back

  // A change too big for row signals (a load): views detach before it and re-attach after,
  // which is cheaper than 100,000 row-inserted signals.
  sigc::signal<void()>& signal_reset_begin() { return resetBegin_; }
  sigc::signal<void()>& signal_reset_end() { return resetEnd_; }
  // Row 0 of a column changed: the view's title follows it.
  sigc::signal<void(int)>& signal_header_changed() { return headerChanged_; }
  // Cell contents changed without a change of rows (a whole column loaded).
  sigc::signal<void()>& signal_contents_changed() { return contentsChanged_; }
  // A replaced column of more rows than are announced one by one: a view announces those it
  // shows with AnnounceRows, since only they can have accessible cells a screen reader reads now.
  sigc::signal<void()>& signal_rows_unannounced() { return rowsUnannounced_; }
  // Rows `first` to `last` of the view (its positions, not record numbers) changed.
  void AnnounceRows(int first, int last);

 protected:
  explicit CatalogueModel(Catalogue& catalogue);

  Gtk::TreeModelFlags get_flags_vfunc() const override;
  int get_n_columns_vfunc() const override;
  GType get_column_type_vfunc(int index) const override;
  bool iter_next_vfunc(const iterator& iter, iterator& iterNext) const override;
  bool get_iter_vfunc(const Path& path, iterator& iter) const override;
  bool iter_children_vfunc(const iterator& parent, iterator& iter) const override;
  bool iter_parent_vfunc(const iterator& child, iterator& iter) const override;
  bool iter_nth_child_vfunc(const iterator& parent, int n, iterator& iter) const override;
  bool iter_nth_root_child_vfunc(int n, iterator& iter) const override;
  bool iter_has_child_vfunc(const iterator& iter) const override;
  int iter_n_children_vfunc(const iterator& iter) const override;
  int iter_n_root_children_vfunc() const override;
  Path get_path_vfunc(const iterator& iter) const override;
  void get_value_vfunc(const iterator& iter, int column, Glib::ValueBase& value) const override;

 private:
  // GTK's iter_next, answered without gtkmm's wrappers (see the constructor).
  static gboolean IterNext(GtkTreeModel* model, GtkTreeIter* iter);
  bool MakeIter(int index, iterator& iter) const;
  int IndexOf(const GtkTreeIter* iter) const;
  // The grid row at a list index, and the number of rows the list has, held back or not.
  int RowAt(int index) const { return order_.empty() ? index + 1 : order_[index]; }
  int Available() const;
  // Views detach, the list takes its new rows (sorted again when sorted), views attach again.
  void Reset();
  void OnCellChanged(int column, int row);
  void OnRowCountChanged(int oldRows, int newRows);
  void OnColumnReplaced(int column);

  Catalogue& catalogue_;
  // The rows the views know of; follows the catalogue only through the signals above.
  int shown_ = 0;
  int stamp_;
  int limit_ = std::numeric_limits<int>::max();
  CatalogueOrder::Criteria criteria_;
  // Sorted or filtered: the grid rows in list order, and each grid row's list index (or -1).
  std::vector<int> order_;
  std::vector<int> indexOfRow_;

  // Ended first thing in the destructor: a change during the rest of it must not reach us.
  sigc::connection cellChanged_;
  sigc::connection rowCountChanged_;
  sigc::connection columnReplaced_;

  sigc::signal<void()> resetBegin_;
  sigc::signal<void()> resetEnd_;
  sigc::signal<void(int)> headerChanged_;
  sigc::signal<void()> contentsChanged_;
  sigc::signal<void()> rowsUnannounced_;
};

}  // namespace tarvik
