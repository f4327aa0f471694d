#pragma once

#include <gtkmm/cellrenderertext.h>
#include <gtkmm/treeview.h>

#include <array>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueModel.h"

namespace tarvik {

// Dresses the grid `base`: six fixed-width, resizable, read-only columns titled with row 0's
// cells, 24-pixel rows, lines between all cells, several rows selectable (rubber banding).
// Cells are read from the catalogue and decoded only when drawn, so 100,000 records cost
// nothing at load. Keep the object as long as the view; both must not outlive `catalogue`.
class CatalogueView {
 public:
  static constexpr int kRowHeight = 24;
  static constexpr int kWidths[Catalogue::kColumnCount] = {20, 140, 70, 90, 100, 105};

  CatalogueView(Gtk::TreeView& base, Catalogue& catalogue);
  ~CatalogueView();
  CatalogueView(const CatalogueView&) = delete;
  CatalogueView& operator=(const CatalogueView&) = delete;

  const Glib::RefPtr<CatalogueModel>& Model() const { return model_; }
  Gtk::TreeView& View() const { return base_; }
  // A column and its cells, for editing in place.
  Gtk::TreeViewColumn& Column(int column) { return columns_[column]; }
  Gtk::CellRendererText& Renderer(int column) { return renderers_[column]; }

  // The list path of a grid row (row 1 is path 0), for scrolling to or selecting a record.
  static Gtk::TreeModel::Path PathOfRow(int gridRow);

 private:
  void RenderCell(Gtk::CellRenderer* renderer, const Gtk::TreeModel::iterator& iter,
                  int column) const;
  void UpdateTitle(int column);

  Gtk::TreeView& base_;
  Catalogue& catalogue_;
  Glib::RefPtr<CatalogueModel> model_;
  std::array<Gtk::CellRendererText, Catalogue::kColumnCount> renderers_;
  std::array<Gtk::TreeViewColumn, Catalogue::kColumnCount> columns_;
};

}  // namespace tarvik
