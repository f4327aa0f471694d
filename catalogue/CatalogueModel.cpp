#include "catalogue/CatalogueModel.h"

#include <glibmm/value.h>

#include <algorithm>
#include <cstdlib>

#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

// Up to this many rows added or removed at once are announced row by row (an Add is one);
// more is a reset.
constexpr int kSignalledRowChange = 64;

// Up to this many rows are announced as changed when a column is replaced (a deletion, its undo,
// a small load): a view's accessible cells keep their texts until told, so a screen reader would
// read the old ones. In bigger catalogues a view announces the rows it shows and its cursor row.
constexpr int kAnnouncedRows = 2000;

// Where GTK's direct calls find the model of their GtkTreeModel.
GQuark ModelQuark() {
  static const GQuark quark = g_quark_from_static_string("tarvik-catalogue-model");
  return quark;
}

int NewStamp() {
  static int next = 0x5a17 + (std::rand() & 0xffff);
  return ++next;
}

}  // namespace

Glib::RefPtr<CatalogueModel> CatalogueModel::Create(Catalogue& catalogue) {
  return Glib::RefPtr<CatalogueModel>(new CatalogueModel(catalogue));
}

CatalogueModel::CatalogueModel(Catalogue& catalogue)
    : Glib::ObjectBase(typeid(CatalogueModel)),
      Glib::Object(),
      catalogue_(catalogue),
      shown_(std::max(catalogue.RowCount() - 1, 0)),
      stamp_(NewStamp()) {
  cellChanged_ = catalogue_.signal_cell_changed().connect(
      sigc::mem_fun(*this, &CatalogueModel::OnCellChanged));
  rowCountChanged_ = catalogue_.signal_row_count_changed().connect(
      sigc::mem_fun(*this, &CatalogueModel::OnRowCountChanged));
  columnReplaced_ = catalogue_.signal_column_replaced().connect(
      sigc::mem_fun(*this, &CatalogueModel::OnColumnReplaced));

  // A view that takes the model steps through every row once and references each: a million
  // calls at a load of a million records. gtkmm's route to a C++ method costs a dynamic_cast per
  // call, as long as the rest of the load together, so GTK is served directly here: the next row
  // as iter_next_vfunc gives it, and no per-row references, which gtkmm's default also ignores.
  // The interface belongs to this model's own type, shared by its instances only.
  g_object_set_qdata(G_OBJECT(gobj()), ModelQuark(), this);
  auto* iface = static_cast<GtkTreeModelIface*>(
      g_type_interface_peek(G_OBJECT_GET_CLASS(gobj()), GTK_TYPE_TREE_MODEL));
  iface->iter_next = &CatalogueModel::IterNext;
  iface->ref_node = nullptr;
  iface->unref_node = nullptr;
}

CatalogueModel::~CatalogueModel() {
  // When the last reference goes, gtkmm deletes this wrapper while GLib finalizes the object and
  // has already let go of it: then there is nothing left to clear.
  if (gobj()) g_object_set_qdata(G_OBJECT(gobj()), ModelQuark(), nullptr);
  cellChanged_.disconnect();
  rowCountChanged_.disconnect();
  columnReplaced_.disconnect();
}

int CatalogueModel::IndexOf(const GtkTreeIter* iter) const {
  if (!iter || iter->stamp != stamp_) return -1;
  const int index = GPOINTER_TO_INT(iter->user_data);
  return index >= 0 && index < shown_ ? index : -1;
}

int CatalogueModel::GridRow(const GtkTreeIter* iter) const {
  const int index = IndexOf(iter);
  if (index < 0) return -1;
  const int row = RowAt(index);
  return row >= catalogue_.RowCount() ? -1 : row;
}

Gtk::TreeModel::Path CatalogueModel::PathOf(int gridRow) const {
  Path path;
  int index = -1;
  if (order_.empty())
    index = gridRow - 1;
  else if (gridRow >= 0 && gridRow < static_cast<int>(indexOfRow_.size()))
    index = indexOfRow_[gridRow];
  if (index >= 0 && index < shown_) path.push_back(index);
  return path;
}

int CatalogueModel::Available() const {
  return order_.empty() ? std::max(catalogue_.RowCount() - 1, 0) : static_cast<int>(order_.size());
}

void CatalogueModel::Reset() {
  resetBegin_.emit();
  order_.clear();
  indexOfRow_.clear();
  if (!CatalogueOrder::IsRecordOrder(criteria_)) {
    order_ = CatalogueOrder::Rows(catalogue_, criteria_);
    indexOfRow_.assign(catalogue_.RowCount(), -1);
    for (int i = 0; i < static_cast<int>(order_.size()); ++i) indexOfRow_[order_[i]] = i;
  }
  shown_ = std::min(Available(), limit_);
  stamp_ = NewStamp();
  resetEnd_.emit();
}

void CatalogueModel::SetCriteria(const CatalogueOrder::Criteria& criteria) {
  if (criteria == criteria_) return;
  criteria_ = criteria;
  Reset();
}

void CatalogueModel::HoldRows(int rows) {
  limit_ = std::max(rows, 0);
  if (shown_ > limit_) Reset();
}

void CatalogueModel::ShowAllRows() {
  const bool held = shown_ < Available();
  limit_ = std::numeric_limits<int>::max();
  if (held) Reset();
}

int CatalogueModel::GridRow(const const_iterator& iter) const { return GridRow(iter.gobj()); }

bool CatalogueModel::MakeIter(int index, iterator& iter) const {
  GtkTreeIter* g = iter.gobj();
  if (index < 0 || index >= shown_) {
    g->stamp = 0;
    return false;
  }
  g->stamp = stamp_;
  g->user_data = GINT_TO_POINTER(index);
  g->user_data2 = nullptr;
  g->user_data3 = nullptr;
  return true;
}

Gtk::TreeModelFlags CatalogueModel::get_flags_vfunc() const {
  return Gtk::TREE_MODEL_LIST_ONLY | Gtk::TREE_MODEL_ITERS_PERSIST;
}

int CatalogueModel::get_n_columns_vfunc() const { return Catalogue::kColumnCount; }

GType CatalogueModel::get_column_type_vfunc(int) const { return G_TYPE_STRING; }

gboolean CatalogueModel::IterNext(GtkTreeModel* model, GtkTreeIter* iter) {
  const auto* self =
      static_cast<const CatalogueModel*>(g_object_get_qdata(G_OBJECT(model), ModelQuark()));
  if (!self) return FALSE;  // the model is going: as gtkmm answers without its C++ object
  const int index = self->IndexOf(iter);
  if (index < 0 || index + 1 >= self->shown_) return FALSE;  // `iter` stays as it was
  iter->stamp = self->stamp_;
  iter->user_data = GINT_TO_POINTER(index + 1);
  iter->user_data2 = nullptr;
  iter->user_data3 = nullptr;
  return TRUE;
}

bool CatalogueModel::iter_next_vfunc(const iterator& iter, iterator& iterNext) const {
  const int index = IndexOf(iter.gobj());
  return MakeIter(index < 0 ? -1 : index + 1, iterNext);
}

bool CatalogueModel::get_iter_vfunc(const Path& path, iterator& iter) const {
  if (path.size() != 1) return MakeIter(-1, iter);
  return MakeIter(path[0], iter);
}

bool CatalogueModel::iter_children_vfunc(const iterator&, iterator& iter) const {
  return MakeIter(-1, iter);
}

bool CatalogueModel::iter_parent_vfunc(const iterator&, iterator& iter) const {
  return MakeIter(-1, iter);
}

bool CatalogueModel::iter_nth_child_vfunc(const iterator&, int, iterator& iter) const {
  return MakeIter(-1, iter);
}

bool CatalogueModel::iter_nth_root_child_vfunc(int n, iterator& iter) const {
  return MakeIter(n, iter);
}

bool CatalogueModel::iter_has_child_vfunc(const iterator&) const { return false; }

int CatalogueModel::iter_n_children_vfunc(const iterator&) const { return 0; }

int CatalogueModel::iter_n_root_children_vfunc() const { return shown_; }

Gtk::TreeModel::Path CatalogueModel::get_path_vfunc(const iterator& iter) const {
  Path path;
  const int index = IndexOf(iter.gobj());
  if (index >= 0) path.push_back(index);
  return path;
}

void CatalogueModel::get_value_vfunc(const iterator& iter, int column,
                                     Glib::ValueBase& value) const {
  Glib::Value<Glib::ustring> text;
  text.init(Glib::Value<Glib::ustring>::value_type());
  const int row = GridRow(iter.gobj());
  if (row > 0 && column >= 0 && column < Catalogue::kColumnCount)
    text.set(AnsiCodec::ToUtf8(catalogue_.Cell(column, row)));
  value.init(Glib::Value<Glib::ustring>::value_type());
  value = text;
}

void CatalogueModel::OnCellChanged(int column, int row) {
  if (row == 0) {
    headerChanged_.emit(column);
  } else {
    const Path path = PathOf(row);
    if (path.empty()) return;
    iterator iter(this);
    MakeIter(path[0], iter);
    row_changed(path, iter);
  }
}

void CatalogueModel::OnRowCountChanged(int, int newRows) {
  const int wanted = std::min(std::max(newRows - 1, 0), limit_);
  if (!order_.empty() || std::abs(wanted - shown_) > kSignalledRowChange) {
    Reset();
  } else {
    while (shown_ < wanted) {
      ++shown_;
      iterator iter(this);
      MakeIter(shown_ - 1, iter);
      Path path;
      path.push_back(shown_ - 1);
      row_inserted(path, iter);
    }
    while (shown_ > wanted) {
      --shown_;
      Path path;
      path.push_back(shown_);
      row_deleted(path);
    }
  }
}

void CatalogueModel::OnColumnReplaced(int column) {
  headerChanged_.emit(column);
  if (shown_ <= kAnnouncedRows)
    AnnounceRows(0, shown_ - 1);
  else
    rowsUnannounced_.emit();
  contentsChanged_.emit();
}

void CatalogueModel::AnnounceRows(int first, int last) {
  for (int row = std::max(first, 0); row <= std::min(last, shown_ - 1); ++row) {
    iterator iter(this);
    MakeIter(row, iter);
    Path path;
    path.push_back(row);
    row_changed(path, iter);
  }
}

}  // namespace tarvik
