#include "catalogue/CatalogueView.h"

#include <algorithm>

#include "text/AnsiCodec.h"

namespace tarvik {

constexpr int CatalogueView::kWidths[Catalogue::kColumnCount];

CatalogueView::CatalogueView(Gtk::TreeView& base, Catalogue& catalogue)
    : base_(base), catalogue_(catalogue), model_(CatalogueModel::Create(catalogue)) {
  // The view adds the vertical separator and the horizontal grid line to each cell's height;
  // the rows themselves are 24 px.
  int separator = 0;
  int gridLine = 0;
  base_.get_style_property("vertical-separator", separator);
  base_.get_style_property("grid-line-width", gridLine);
  const int cellHeight = std::max(kRowHeight - separator - gridLine, 1);
  for (int c = 0; c < Catalogue::kColumnCount; ++c) {
    Gtk::CellRendererText& renderer = renderers_[c];
    renderer.set_fixed_size(-1, cellHeight);
    renderer.property_editable() = false;
    renderer.property_ellipsize() = Pango::ELLIPSIZE_END;
    Gtk::TreeViewColumn& column = columns_[c];
    column.pack_start(renderer, true);
    column.set_cell_data_func(
        renderer, [this, c](Gtk::CellRenderer* r, const Gtk::TreeModel::iterator& iter) {
          RenderCell(r, iter, c);
        });
    column.set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    column.set_fixed_width(kWidths[c]);
    column.set_min_width(1);
    column.set_resizable(true);
    column.set_clickable(false);
    column.set_reorderable(false);
    base_.append_column(column);
    UpdateTitle(c);
  }
  base_.set_fixed_height_mode(true);
  base_.set_headers_visible(true);
  base_.set_grid_lines(Gtk::TREE_VIEW_GRID_LINES_BOTH);
  base_.set_enable_search(false);
  base_.set_rubber_banding(true);
  base_.get_selection()->set_mode(Gtk::SELECTION_MULTIPLE);
  base_.set_model(model_);

  model_->signal_reset_begin().connect([this] { base_.unset_model(); });
  model_->signal_reset_end().connect([this] { base_.set_model(model_); });
  model_->signal_header_changed().connect([this](int column) { UpdateTitle(column); });
  model_->signal_contents_changed().connect([this] { base_.queue_draw(); });
}

CatalogueView::~CatalogueView() {
  base_.unset_model();
  for (auto& column : columns_) base_.remove_column(column);
}

Gtk::TreeModel::Path CatalogueView::PathOfRow(int gridRow) {
  Gtk::TreeModel::Path path;
  path.push_back(gridRow - 1);
  return path;
}

void CatalogueView::RenderCell(Gtk::CellRenderer* renderer, const Gtk::TreeModel::iterator& iter,
                               int column) const {
  auto* text = static_cast<Gtk::CellRendererText*>(renderer);
  const int row = model_->GridRow(iter.gobj());
  text->property_text() = row > 0 ? AnsiCodec::ToUtf8(catalogue_.Cell(column, row)) : "";
}

void CatalogueView::UpdateTitle(int column) {
  columns_[column].set_title(AnsiCodec::ToUtf8(catalogue_.Cell(column, 0)));
}

}  // namespace tarvik
