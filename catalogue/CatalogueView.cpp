#include "catalogue/CatalogueView.h"

#include <atk/atk.h>
#include <atkmm/object.h>

#include <gdkmm/window.h>
#include <gtkmm/entry.h>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "catalogue/Records.h"
#include "catalogue/RegistrationDate.h"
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

// The sign a row shows where its column cannot hold the state's word.
const char* SignOf(RowStates::State state) {
  switch (state) {
    case RowStates::State::kPending:
      return "○";
    case RowStates::State::kPostponed:
      return "↷";
    case RowStates::State::kRegistered:
      return "✓";
    case RowStates::State::kRefused:
      return "✗";
    case RowStates::State::kUnreachable:
      return "⚠";
  }
  return "";
}

// A column fitted to its text is measured on this many of its longest cells: measuring a
// million cells would take seconds, and the longest by letters is the widest but for a few.
constexpr size_t kFitCandidates = 48;

// How near a column's edge a double click counts as one on the edge, in pixels; GTK's handle
// for dragging the edge is 6 pixels wide across it.
constexpr int kEdgeReach = 4;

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
    column.pack_start(renderer, c != Catalogue::kDate);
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
  // Visible from the start, empty until the states are known: a column measures its cells once,
  // and a renderer hidden then would keep no room when it is shown.
  stateRenderer_.set_fixed_size(-1, cellHeight);
  stateRenderer_.property_scale() = 0.8;
  stateRenderer_.property_foreground() = "#555555";
  // The date keeps the width of a date; the state has the rest of the column.
  Gtk::TreeViewColumn& dateColumn = columns_[Catalogue::kDate];
  dateColumn.pack_start(stateRenderer_, true);
  dateColumn.set_cell_data_func(
      stateRenderer_,
      [this](Gtk::CellRenderer*, const Gtk::TreeModel::iterator& iter) { RenderState(iter); });
  FixDateWidth();
  base_.signal_style_updated().connect([this] { FixDateWidth(); });
  base_.signal_button_press_event().connect(sigc::mem_fun(*this, &CatalogueView::ButtonPressed),
                                            false);
  traitsRenderer_.set_fixed_size(-1, cellHeight);
  traitsRenderer_.property_scale() = 0.8;
  traitsRenderer_.property_foreground() = "#8a3b12";
  traitsRenderer_.property_weight() = Pango::WEIGHT_BOLD;
  // Visible from the start, as the state's renderer is: one hidden when the column measured
  // its cells would get no room when shown.
  columns_[Catalogue::kNotes].pack_end(traitsRenderer_, false);
  columns_[Catalogue::kNotes].set_cell_data_func(
      traitsRenderer_,
      [this](Gtk::CellRenderer*, const Gtk::TreeModel::iterator& iter) { RenderTraits(iter); });
  base_.set_has_tooltip(true);
  base_.signal_query_tooltip().connect(sigc::mem_fun(*this, &CatalogueView::QueryTooltip));
  base_.set_fixed_height_mode(true);
  base_.set_headers_visible(true);
  base_.set_grid_lines(Gtk::TREE_VIEW_GRID_LINES_BOTH);
  // Typing in the grid finds by address: the cells' bytes are compared, nothing is decoded.
  base_.set_enable_search(true);
  base_.set_search_column(Catalogue::kUrl);
  gtk_tree_view_set_search_equal_func(base_.gobj(), &CatalogueView::FailsFind, this, nullptr);
  gtk_tree_view_set_search_position_func(base_.gobj(), &CatalogueView::PlaceFind, this, nullptr);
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
  const RowStates::State state = record ? states_->Of(row) : RowStates::State::kPending;
  if (record)
    stateRenderer_.SetState(RowStates::Word(state), SignOf(state));
  else
    stateRenderer_.SetState("", "");
  const char* tint = record ? TintOf(state) : nullptr;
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
  base_.queue_draw();
}

void CatalogueView::FixDateWidth() {
  Gtk::CellRendererText& date = renderers_[Catalogue::kDate];
  int width = 0, height = 0;
  date.get_fixed_size(width, height);
  date.set_fixed_size(-1, height);
  const Glib::ustring kept = date.property_text().get_value();
  // Today's date as this locale writes it, and the form the catalogue's older dates have.
  int widest = 0;
  for (const Glib::ustring& sample :
       {Glib::ustring(AnsiCodec::ToUtf8(RegistrationDate::TodayCell())),
        Glib::ustring("00.00.0000")}) {
    date.property_text() = sample;
    int minimum = 0, natural = 0;
    date.get_preferred_width(base_, minimum, natural);
    widest = std::max(widest, natural);
  }
  date.property_text() = kept;
  date.set_fixed_size(widest, height);
  columns_[Catalogue::kDate].queue_resize();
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
  const Glib::ustring text = TooltipText(row, c);
  if (text.empty()) return false;
  tooltip->set_text(text);
  base_.set_tooltip_cell(tooltip, &path, column, nullptr);
  return true;
}

Glib::ustring CatalogueView::TooltipText(int row, int c) const {
  if (row <= 0 || row >= catalogue_.RowCount() || c < 0 || c >= Catalogue::kColumnCount) return "";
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
  if (text.find_first_not_of(" ") == Glib::ustring::npos) return "";
  return text;
}

bool CatalogueView::ButtonPressed(GdkEventButton* event) {
  // The edge of a column is GTK's own small window over the titles, neither the rows nor a
  // title's button: a double click there fits the column, as a spreadsheet does.
  if (event->type != GDK_2BUTTON_PRESS || event->button != 1) return false;
  if (event->window == base_.get_bin_window()->gobj()) return false;
  int originX = 0, originY = 0;
  base_.get_window()->get_origin(originX, originY);
  const int x = static_cast<int>(event->x_root) - originX;
  for (int c = 0; c < Catalogue::kColumnCount; ++c) {
    Gtk::Widget* button = columns_[c].get_button();
    if (!button || !columns_[c].get_visible()) continue;
    const Gtk::Allocation title = button->get_allocation();
    if (event->window == button->get_window()->gobj() && x > title.get_x() + kEdgeReach &&
        x < title.get_x() + title.get_width() - kEdgeReach)
      return false;
    if (std::abs(x - (title.get_x() + title.get_width())) <= kEdgeReach) {
      FitColumn(c);
      return true;
    }
  }
  return false;
}

void CatalogueView::FitColumn(int c) {
  if (c < 0 || c >= Catalogue::kColumnCount) return;
  Gtk::TreeViewColumn& column = columns_[c];
  // The candidates: the rows shown whose cells are longest.
  const int shown = model_->ShownRows();
  std::vector<std::pair<size_t, int>> lengths;
  lengths.reserve(shown);
  const std::vector<std::string>& cells = catalogue_.ColumnCells(c);
  for (int index = 0; index < shown; ++index) {
    const int row = model_->GridRowAt(index);
    if (row <= 0 || row >= static_cast<int>(cells.size())) continue;
    size_t length = cells[row].size();
    if (c == Catalogue::kDate && states_)
      length += Glib::ustring(RowStates::Word(states_->Of(row))).size();
    lengths.emplace_back(length, index);
  }
  const size_t n = std::min(lengths.size(), kFitCandidates);
  std::partial_sort(lengths.begin(), lengths.begin() + n, lengths.end(),
                    [](const auto& a, const auto& b) { return a.first > b.first; });
  int separator = 0;
  base_.get_style_property("horizontal-separator", separator);
  int widest = 0;
  for (size_t i = 0; i < n; ++i) {
    Gtk::TreeModel::Path path;
    path.push_back(lengths[i].second);
    column.cell_set_cell_data(model_, model_->get_iter(path), false, false);
    int width = 0;
    for (Gtk::CellRenderer* cell : column.get_cells()) {
      if (!cell->get_visible()) continue;
      int minimum = 0, natural = 0;
      cell->get_preferred_width(base_, minimum, natural);
      width += natural;
    }
    widest = std::max(widest, width + separator);
  }
  if (Gtk::Widget* title = column.get_button()) {
    int minimum = 0, natural = 0;
    title->get_preferred_width(minimum, natural);
    widest = std::max(widest, natural);
  }
  if (widest > 0)
    column.set_fixed_width(std::clamp(widest, GridWidths::kMinWidth, GridWidths::kMaxWidth));
}

gboolean CatalogueView::FailsFind(GtkTreeModel*, gint, const gchar* key, GtkTreeIter* iter,
                                  gpointer data) {
  auto* self = static_cast<CatalogueView*>(data);
  // One folding of the text for all the rows it is tried on.
  if (self->findText_ != key) {
    self->findText_ = key;
    self->find_ = CatalogueSearch(self->findText_);
  }
  const int row = self->model_->GridRow(iter);
  return !(row > 0 && row + 1 < self->catalogue_.RowCount() &&
           self->find_.AddressMatches(self->catalogue_, row));
}

void CatalogueView::PlaceFind(GtkTreeView* view, GtkWidget* popup, gpointer data) {
  // GTK makes its find box when it is first typed into and lends it to nobody: it is found in
  // its popup and named when the popup is first placed.
  auto* self = static_cast<CatalogueView*>(data);
  if (!self->findBox_) {
    std::vector<GtkWidget*> widgets = {popup};
    for (size_t i = 0; i < widgets.size() && !self->findBox_; ++i) {
      if (GTK_IS_ENTRY(widgets[i])) {
        self->findBox_ = Glib::wrap(GTK_ENTRY(widgets[i]));
      } else if (GTK_IS_CONTAINER(widgets[i])) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widgets[i]));
        for (GList* c = children; c; c = c->next) widgets.push_back(GTK_WIDGET(c->data));
        g_list_free(children);
      }
    }
    if (self->findBox_) {
      self->findBox_->get_accessible()->set_name(kFindName);
      self->findBox_->set_tooltip_text(
          "Часть адреса; ↓ и ↑ — следующая и предыдущая запись, Escape — закрыть");
    }
  }
  // Under the grid's right edge, on the screen, as GTK itself places it.
  GtkWidget* widget = GTK_WIDGET(view);
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!window) return;
  gint x = 0, y = 0;
  gdk_window_get_origin(window, &x, &y);
  GtkRequisition size;
  gtk_widget_get_preferred_size(popup, nullptr, &size);
  GdkRectangle work{0, 0, 0, 0};
  if (GdkMonitor* monitor =
          gdk_display_get_monitor_at_window(gdk_window_get_display(window), window))
    gdk_monitor_get_workarea(monitor, &work);
  x = std::clamp(x + gtk_widget_get_allocated_width(widget) - size.width, work.x,
                 std::max(work.x, work.x + work.width - size.width));
  y = std::clamp(y + gtk_widget_get_allocated_height(widget), work.y,
                 std::max(work.y, work.y + work.height - size.height));
  gtk_window_move(GTK_WINDOW(popup), x, y);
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
