#pragma once

#include <glibmm/object.h>
#include <gtkmm/treemodel.h>
#include <gtkmm/treepath.h>
#include <sigc++/signal.h>

#include "catalogue/Catalogue.h"

namespace tarvik {

// The tree model behind `base`: a flat list over the catalogue's grid rows 1 .. RowCount() - 1
// (row 0 is shown as the column titles). It copies nothing: an iter's user_data is the list
// index, and values are read from the catalogue and decoded when asked for. Each of the six
// model columns is a UTF-8 string.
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

  // A change too big for row signals (a load): views detach before it and re-attach after,
  // which is cheaper than 100,000 row-inserted signals.
  sigc::signal<void()>& signal_reset_begin() { return resetBegin_; }
  sigc::signal<void()>& signal_reset_end() { return resetEnd_; }
  // Row 0 of a column changed: the view's title follows it.
  sigc::signal<void(int)>& signal_header_changed() { return headerChanged_; }
  // Cell contents changed without a change of rows (a whole column loaded).
  sigc::signal<void()>& signal_contents_changed() { return contentsChanged_; }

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
  void OnCellChanged(int column, int row);
  void OnRowCountChanged(int oldRows, int newRows);
  void OnColumnReplaced(int column);

  Catalogue& catalogue_;
  // The rows the views know of; follows the catalogue only through the signals above.
  int shown_ = 0;
  int stamp_;

  // Ended first thing in the destructor: a change during the rest of it must not reach us.
  sigc::connection cellChanged_;
  sigc::connection rowCountChanged_;
  sigc::connection columnReplaced_;

  sigc::signal<void()> resetBegin_;
  sigc::signal<void()> resetEnd_;
  sigc::signal<void(int)> headerChanged_;
  sigc::signal<void()> contentsChanged_;
};

}  // namespace tarvik
