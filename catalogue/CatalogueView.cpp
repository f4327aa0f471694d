#include "catalogue/CatalogueView.h"

#include <atk/atk.h>
#include <atkmm/object.h>

#include <algorithm>

#include "catalogue/Records.h"
#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

// Light tints that keep the text readable; a pending row keeps the view's own background.
const char* TintOf(RowStates::State state) {
  switch (state) {
    case RowStates::State::kPending:
      return nullptr;
    case RowStates::State::kPostponed:
      return "#fbf1c7";
    case RowStates::State::kRegistered:
      return "#dcefd6";
    case RowStates::State::kRefused:
      return "#e4e4e4";
    case RowStates::State::kUnreachable:
      return "#f6d6d2";
  }
  return nullptr;
}

}  // namespace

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
    // Sorted by a click on the title, or by Space on it (Shift+Tab from the rows reaches it).
    column.set_clickable(true);
    column.signal_clicked().connect([this, c] { TitleClicked(c); });
    column.set_reorderable(false);
    column.property_fixed_width().signal_changed().connect([this] {
      if (!settingWidths_) widthsChanged_.emit();
    });
    base_.append_column(column);
    UpdateTitle(c);
  }
  stateRenderer_.set_fixed_size(-1, cellHeight);
  stateRenderer_.property_ellipsize() = Pango::ELLIPSIZE_END;
  stateRenderer_.property_scale() = 0.8;
  stateRenderer_.property_foreground() = "#555555";
  stateRenderer_.property_visible() = false;
  columns_[Catalogue::kDate].pack_start(stateRenderer_, false);
  columns_[Catalogue::kDate].set_cell_data_func(
      stateRenderer_,
      [this](Gtk::CellRenderer*, const Gtk::TreeModel::iterator& iter) { RenderState(iter); });
  traitsRenderer_.set_fixed_size(-1, cellHeight);
  traitsRenderer_.property_scale() = 0.8;
  traitsRenderer_.property_foreground() = "#8a3b12";
  traitsRenderer_.property_weight() = Pango::WEIGHT_BOLD;
  traitsRenderer_.property_visible() = false;
  columns_[Catalogue::kNotes].pack_end(traitsRenderer_, false);
  columns_[Catalogue::kNotes].set_cell_data_func(
      traitsRenderer_,
      [this](Gtk::CellRenderer*, const Gtk::TreeModel::iterator& iter) { RenderTraits(iter); });
  base_.set_has_tooltip(true);
  base_.signal_query_tooltip().connect(sigc::mem_fun(*this, &CatalogueView::QueryTooltip));
  base_.set_fixed_height_mode(true);
  base_.set_headers_visible(true);
  base_.set_grid_lines(Gtk::TREE_VIEW_GRID_LINES_BOTH);
  base_.set_enable_search(false);
  base_.set_rubber_banding(true);
  base_.get_selection()->set_mode(Gtk::SELECTION_MULTIPLE);
  base_.set_model(model_);

  model_->signal_reset_begin().connect([this] { base_.unset_model(); });
  model_->signal_reset_end().connect([this] {
    base_.set_model(model_);
    // The rows' accessibles went with the model.
    described_.clear();
    StatesChanged();
    notesDescribed_.clear();
    TraitsChanged();
  });
  model_->signal_header_changed().connect([this](int column) { UpdateTitle(column); });
  model_->signal_contents_changed().connect([this] { base_.queue_draw(); });
  model_->signal_rows_unannounced().connect([this] {
    Gtk::TreeModel::Path first, last, cursor;
    if (base_.get_visible_range(first, last)) model_->AnnounceRows(first[0], last[0]);
    Gtk::TreeViewColumn* column = nullptr;
    base_.get_cursor(cursor, column);
    if (!cursor.empty()) model_->AnnounceRows(cursor[0], cursor[0]);
  });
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
  const char* tint = states_ && row > 0 ? TintOf(states_->Of(row)) : nullptr;
  if (tint) text->property_cell_background() = tint;
  text->property_cell_background_set() = tint != nullptr;
}

void CatalogueView::RenderState(const Gtk::TreeModel::iterator& iter) {
  const int row = model_->GridRow(iter.gobj());
  // The trailing row is no record and has no state to tell.
  const bool record = states_ && row > 0 && row + 1 < catalogue_.RowCount();
  stateRenderer_.property_text() = record ? RowStates::Word(states_->Of(row)) : "";
  const char* tint = record ? TintOf(states_->Of(row)) : nullptr;
  if (tint) stateRenderer_.property_cell_background() = tint;
  stateRenderer_.property_cell_background_set() = tint != nullptr;
}

void CatalogueView::RenderTraits(const Gtk::TreeModel::iterator& iter) {
  const int row = model_->GridRow(iter.gobj());
  const bool record = traits_ && row > 0 && row + 1 < catalogue_.RowCount();
  traitsRenderer_.property_text() =
      record ? CatalogueTraits::Marks(traits_->Of(catalogue_.IdOf(row))) : "";
  const char* tint = record && states_ ? TintOf(states_->Of(row)) : nullptr;
  if (tint) traitsRenderer_.property_cell_background() = tint;
  traitsRenderer_.property_cell_background_set() = tint != nullptr;
}

void CatalogueView::ShowTraits(const CatalogueTraits& traits) {
  traits_ = &traits;
  traitsRenderer_.property_visible() = true;
  // The cells are described once the rows are in (the model's reset, or a trait found): an
  // accessible made before would be told of every cell the view gets.
  base_.queue_draw();
}

void CatalogueView::DescribeCell(int row, int column, const char* text) {
  AtkObject* table = gtk_widget_get_accessible(GTK_WIDGET(base_.gobj()));
  if (!table || !ATK_IS_TABLE(table)) return;
  const Gtk::TreeModel::Path path = model_->PathOf(row);
  if (path.empty()) return;
  if (AtkObject* cell = atk_table_ref_at(ATK_TABLE(table), path[0], column)) {
    atk_object_set_description(cell, text);
    g_object_unref(cell);
  }
}

void CatalogueView::TraitsChanged() {
  base_.queue_draw();
  if (!traits_) return;
  // The mark is a letter or two; a screen reader hears the words as the notes cell's
  // description, as the view's cells' accessibles are made anew, so this runs again then.
  std::set<int> described;
  for (const auto& [id, bits] : traits_->All()) {
    const int row = catalogue_.RowOf(id);
    if (row < 1 || !bits) continue;
    DescribeCell(row, Catalogue::kNotes,
                 ("Требования каталога: " + CatalogueTraits::Words(bits)).c_str());
    described.insert(row);
  }
  for (const int row : notesDescribed_)
    if (!described.count(row) && row + 1 < catalogue_.RowCount())
      DescribeCell(row, Catalogue::kNotes, "");
  notesDescribed_ = std::move(described);
}

void CatalogueView::ShowStates(const RowStates& states) {
  states_ = &states;
  stateRenderer_.property_visible() = true;
  base_.queue_draw();
}

void CatalogueView::StatesChanged() {
  base_.queue_draw();
  if (!states_ || (states_->Unreachable().empty() && described_.empty())) return;
  // A screen reader hears a row's date cell with its state word; the few states that need
  // more words get them as the cell's description. The view makes its cells' accessibles anew
  // when its rows are put back, so this runs again then.
  AtkObject* table = gtk_widget_get_accessible(GTK_WIDGET(base_.gobj()));
  if (!table || !ATK_IS_TABLE(table)) return;
  std::set<int> described;
  const auto describe = [&](int row, const char* text) {
    const Gtk::TreeModel::Path path = model_->PathOf(row);
    if (path.empty()) return;
    if (AtkObject* cell = atk_table_ref_at(ATK_TABLE(table), path[0], Catalogue::kDate)) {
      atk_object_set_description(cell, text);
      g_object_unref(cell);
    }
  };
  for (const RecordId id : states_->Unreachable()) {
    const int row = catalogue_.RowOf(id);
    if (row < 1) continue;
    const char* text = RowStates::Description(states_->Of(row));
    if (!*text) continue;
    describe(row, text);
    described.insert(row);
  }
  for (const int row : described_)
    if (!described.count(row) && row + 1 < catalogue_.RowCount()) describe(row, "");
  described_ = std::move(described);
}

void CatalogueView::TitleClicked(int column) {
  CatalogueOrder::Criteria criteria = model_->CurrentCriteria();
  criteria.descending = criteria.sortColumn == column && !criteria.descending;
  criteria.sortColumn = column;
  SetCriteria(criteria);
}

void CatalogueView::SetCriteria(const CatalogueOrder::Criteria& criteria) {
  if (criteria == model_->CurrentCriteria()) return;
  Gtk::TreeModel::Path path;
  Gtk::TreeViewColumn* column = nullptr;
  base_.get_cursor(path, column);
  const int cursorRow = path.empty() ? -1 : model_->GridRow(model_->get_iter(path));
  model_->SetCriteria(criteria);
  ShowSortIndicator();
  if (cursorRow > 0) {
    const auto kept = model_->PathOf(cursorRow);
    if (!kept.empty()) {
      base_.set_cursor(kept);
      base_.scroll_to_row(kept, 0.5);
    }
  }
  criteriaChanged_.emit();
}

void CatalogueView::ShowSortIndicator() {
  const CatalogueOrder::Criteria& criteria = model_->CurrentCriteria();
  for (int c = 0; c < Catalogue::kColumnCount; ++c) {
    // Record order is the list's own: no arrow for it.
    const bool sorted = c == criteria.sortColumn && (c != Catalogue::kIndex || criteria.descending);
    columns_[c].set_sort_indicator(sorted);
    if (sorted)
      columns_[c].set_sort_order(criteria.descending ? Gtk::SORT_DESCENDING : Gtk::SORT_ASCENDING);
  }
}

bool CatalogueView::QueryTooltip(int x, int y, bool keyboard,
                                 const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
  Gtk::TreeModel::Path path;
  Gtk::TreeViewColumn* column = nullptr;
  if (keyboard) {
    base_.get_cursor(path, column);
    if (!column) column = &columns_[Catalogue::kUrl];
  } else {
    int binX = 0, binY = 0, cellX = 0, cellY = 0;
    base_.convert_widget_to_bin_window_coords(x, y, binX, binY);
    if (!base_.get_path_at_pos(binX, binY, path, column, cellX, cellY)) return false;
  }
  if (path.empty() || !column) return false;
  const int row = model_->GridRow(model_->get_iter(path));
  int c = 0;
  while (c < Catalogue::kColumnCount && &columns_[c] != column) ++c;
  if (row <= 0 || c == Catalogue::kColumnCount) return false;
  Glib::ustring text = AnsiCodec::ToUtf8(catalogue_.Cell(c, row));
  if (c == Catalogue::kDate && states_ && row + 1 < catalogue_.RowCount()) {
    Glib::ustring state = RowStates::Word(states_->Of(row));
    if (const std::string more = RowStates::Description(states_->Of(row)); !more.empty())
      state += ": " + more;
    text = Records::StateOf(catalogue_.Cell(c, row)) == RecordState::kDone ? text + " — " + state
                                                                           : state;
  }
  if (c == Catalogue::kNotes && traits_ && row + 1 < catalogue_.RowCount()) {
    if (const unsigned bits = traits_->Of(catalogue_.IdOf(row))) {
      const std::string words = "Требования каталога: " + CatalogueTraits::Words(bits);
      text = text.find_first_not_of(" ") == Glib::ustring::npos ? Glib::ustring(words)
                                                                : text + "\n" + words;
    }
  }
  // Blanks say nothing; the tooltip is for what the cell cannot show.
  if (text.find_first_not_of(" ") == Glib::ustring::npos) return false;
  tooltip->set_text(text);
  base_.set_tooltip_cell(tooltip, &path, column, nullptr);
  return true;
}

GridWidths::Widths CatalogueView::Widths() const {
  GridWidths::Widths widths{};
  for (int c = 0; c < Catalogue::kColumnCount; ++c) widths[c] = columns_[c].get_fixed_width();
  return widths;
}

void CatalogueView::SetWidths(const GridWidths::Widths& widths) {
  settingWidths_ = true;
  for (int c = 0; c < Catalogue::kColumnCount; ++c) columns_[c].set_fixed_width(widths[c]);
  settingWidths_ = false;
}

void CatalogueView::UpdateTitle(int column) {
  const Glib::ustring title = AnsiCodec::ToUtf8(catalogue_.Cell(column, 0));
  columns_[column].set_title(title);
  if (!titlesNamed_) return;
  if (Gtk::Button* button = columns_[column].get_button())
    button->get_accessible()->set_name("Сортировать по столбцу «" + title + "»");
}

void CatalogueView::NameTitles() {
  titlesNamed_ = true;
  for (int c = 0; c < Catalogue::kColumnCount; ++c) UpdateTitle(c);
}

}  // namespace tarvik
