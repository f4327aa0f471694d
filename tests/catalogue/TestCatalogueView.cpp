#include "catalogue/CatalogueView.h"

#include <atk/atk.h>
#include <gtest/gtest.h>
#include <gtkmm/cellrenderertext.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treeview.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/RowStates.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"

namespace tarvik {
namespace {

// The grid `base` in a window over four records: addresses d, a, c, b.
class CatalogueViewTest : public ::testing::Test {
 protected:
  CatalogueViewTest() {
    CatalogueStore(dir.Path()).SetupGrid(grid);
    for (const char* url : {"http://d.ru", "http://a.ru", "http://c.ru", "http://b.ru"})
      CatalogueEntry::Add(grid, url, "каталог", "");
    window.set_default_size(700, 400);
    scroll.add(base);
    window.add(scroll);
    view = std::make_unique<CatalogueView>(base, grid);
    test::ShowAndWait(window);
  }
  ~CatalogueViewTest() override {
    view.reset();
    window.hide();
  }

  // The records the list shows, top down (the trailing row as 0).
  std::vector<int> ListedRecords() {
    std::vector<int> rows;
    for (const auto& row : base.get_model()->children()) {
      const int gridRow = view->Model()->GridRow(row.gobj());
      rows.push_back(gridRow + 1 == grid.RowCount() ? 0 : gridRow);
    }
    return rows;
  }

  int CursorRecord() {
    Gtk::TreeModel::Path path;
    Gtk::TreeViewColumn* column = nullptr;
    base.get_cursor(path, column);
    return path.empty() ? -1 : view->Model()->GridRow(view->Model()->get_iter(path));
  }

  // What the date column's renderers are given for a list row: the tint of the date text, and
  // the state's words after it.
  std::pair<bool, std::string> DrawnState(int listRow) {
    Gtk::TreeModel::Path path;
    path.push_back(listRow);
    Gtk::TreeViewColumn* column = base.get_column(Catalogue::kDate);
    column->cell_set_cell_data(view->Model(), view->Model()->get_iter(path), false, false);
    auto* date = dynamic_cast<Gtk::CellRendererText*>(column->get_cells().at(0));
    auto* state = dynamic_cast<Gtk::CellRendererText*>(column->get_cells().at(1));
    const bool visible = state->property_visible().get_value();
    return {date->property_cell_background_set().get_value(),
            visible ? state->property_text().get_value() : "(hidden)"};
  }

  test::TempDir dir;
  Catalogue grid;
  Gtk::Window window;
  Gtk::ScrolledWindow scroll;
  Gtk::TreeView base;
  std::unique_ptr<CatalogueView> view;
};

TEST_F(CatalogueViewTest, ATitleClickSortsEitherWayAndTheCursorStaysOnItsRecord) {
  const std::vector<std::vector<std::string>> before = {grid.ColumnCells(0), grid.ColumnCells(1)};
  int told = 0;
  view->signal_criteria_changed().connect([&] { ++told; });
  base.set_cursor(CatalogueView::PathOfRow(3));  // c

  Gtk::TreeViewColumn* url = base.get_column(Catalogue::kUrl);
  ASSERT_TRUE(url->get_clickable());
  url->clicked();
  EXPECT_EQ(ListedRecords(), (std::vector<int>{2, 4, 3, 1, 0}));
  EXPECT_TRUE(url->get_sort_indicator());
  EXPECT_EQ(url->get_sort_order(), Gtk::SORT_ASCENDING);
  EXPECT_EQ(CursorRecord(), 3);
  url->clicked();
  EXPECT_EQ(ListedRecords(), (std::vector<int>{1, 3, 4, 2, 0}));
  EXPECT_EQ(url->get_sort_order(), Gtk::SORT_DESCENDING);
  EXPECT_EQ(CursorRecord(), 3);
  // Another title sorts by its own column from the start.
  base.get_column(Catalogue::kIndex)->clicked();
  EXPECT_EQ(ListedRecords(), (std::vector<int>{1, 2, 3, 4, 0}));
  EXPECT_FALSE(url->get_sort_indicator());
  EXPECT_EQ(told, 3);
  EXPECT_EQ(grid.ColumnCells(0), before[0]);
  EXPECT_EQ(grid.ColumnCells(1), before[1]);
  test::PumpPending();
}

TEST_F(CatalogueViewTest, RowsAreTintedByTheirStateAndTheDateColumnNamesIt) {
  grid.SetCell(Catalogue::kDate, 2, Catalogue::kDeclined);
  grid.SetCell(Catalogue::kDate, 3, "01.12.2026");
  grid.SetCell(Catalogue::kDate, 4, "02.12.2026");
  // Without the states the grid shows its cells only: the state's place stays empty.
  EXPECT_EQ(DrawnState(1), (std::pair<bool, std::string>{false, ""}));

  RowStates states(grid);
  AnswerLog::Entry refused;
  refused.number = 4;
  refused.kind = AnswerLog::Kind::kRefused;
  states.Load({refused});
  view->ShowStates(states);
  const std::vector<std::pair<bool, std::string>> expected = {
      {false, "ожидает"},
      {true, "отложен"},
      {true, "зарегистрирован"},
      {true, "не буду"},
      {false, ""}};  // the trailing row is no record
  for (int listRow = 0; listRow < 5; ++listRow) {
    SCOPED_TRACE(listRow);
    EXPECT_EQ(DrawnState(listRow), expected[listRow]);
  }
  // The cells themselves are as they were.
  Gtk::TreeModel::Path path;
  path.push_back(2);
  base.get_column(Catalogue::kDate)
      ->cell_set_cell_data(view->Model(), view->Model()->get_iter(path), false, false);
  auto* date =
      dynamic_cast<Gtk::CellRendererText*>(base.get_column(Catalogue::kDate)->get_cells().at(0));
  EXPECT_EQ(date->property_text().get_value(), "01.12.2026");
  test::PumpPending();
}

TEST_F(CatalogueViewTest, OnlyAWidthTheUserSetsIsTold) {
  int told = 0;
  view->signal_widths_changed().connect([&] { ++told; });
  const GridWidths::Widths kept = {30, 300, 60, 120, 90, 80};
  view->SetWidths(kept);
  EXPECT_EQ(told, 0);
  EXPECT_EQ(view->Widths(), kept);
  // What a drag of the column's edge does.
  base.get_column(Catalogue::kNotes)->set_fixed_width(200);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(view->Widths()[Catalogue::kNotes], 200);
}

TEST_F(CatalogueViewTest, TypingInTheGridFindsTheNextAddressThatHoldsTheText) {
  CatalogueEntry::Add(grid, "http://www.Garden-Ru.example/add", "каталог", "");  // 5
  base.grab_focus();
  base.set_cursor(CatalogueView::PathOfRow(4));
  // As the keys come: the find box opens at the first one.
  test::PumpPending();
  for (const guint key : {GDK_KEY_r, GDK_KEY_u}) test::SendKey(base, key);
  test::PumpPending();
  Gtk::Entry* box = view->FindBox();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->get_mapped());
  EXPECT_EQ(box->get_text(), "ru");
  EXPECT_EQ(box->get_accessible()->get_name(), CatalogueView::kFindName);
  // The addresses that hold "ru", letter case aside, in the grid's order: d, a, c, b, Garden-Ru.
  EXPECT_EQ(CursorRecord(), 1);
  const int next[] = {2, 3, 4, 5};
  for (const int record : next) {
    test::SendKey(base, GDK_KEY_Down);
    EXPECT_EQ(CursorRecord(), record);
    // Only the record found is selected, as a Delete would take it.
    EXPECT_EQ(base.get_selection()->count_selected_rows(), 1);
  }
  // More letters narrow it down; one no address holds leaves the cursor where it is.
  for (const guint key : {GDK_KEY_minus, GDK_KEY_R}) test::SendKey(base, key);
  EXPECT_EQ(CursorRecord(), 5);
  test::SendKey(base, GDK_KEY_x);
  EXPECT_EQ(CursorRecord(), 5);
  // Escape ends the find; the grid keeps the focus and the cursor.
  test::SendKey(base, GDK_KEY_Escape);
  test::PumpPending();
  EXPECT_FALSE(box->get_mapped());
  EXPECT_TRUE(base.has_focus());
  EXPECT_EQ(CursorRecord(), 5);
  // In a sorted grid the next one is the next one down.
  base.get_column(Catalogue::kUrl)->clicked();  // a, b, c, d, Garden
  base.set_cursor(Gtk::TreeModel::Path("0"));
  test::SendKey(base, GDK_KEY_period);
  test::SendKey(base, GDK_KEY_Down);
  EXPECT_EQ(CursorRecord(), 4);
  test::SendKey(base, GDK_KEY_Escape);
  test::PumpPending();
}

// The small window GTK lays over a column title's right edge to drag it by.
GdkWindow* EdgeOf(Gtk::TreeView& view, int column) {
  Gtk::Widget* title = view.get_column(column)->get_button();
  const Gtk::Allocation a = title->get_allocation();
  const int edge = a.get_x() + a.get_width();
  std::vector<GdkWindow*> windows = {view.get_window()->gobj()};
  for (size_t i = 0; i < windows.size(); ++i) {
    for (GList* c = gdk_window_peek_children(windows[i]); c; c = c->next) {
      auto* child = static_cast<GdkWindow*>(c->data);
      windows.push_back(child);
      int x = 0, y = 0;
      gdk_window_get_position(child, &x, &y);
      const int width = gdk_window_get_width(child);
      if (gdk_window_is_input_only(child) && width < 12 && x < edge && x + width > edge)
        return child;
    }
  }
  return nullptr;
}

// A double click of the first button on `window`, at its middle, as the X server delivers it.
void DoubleClick(GdkWindow* window) {
  GdkDevice* pointer =
      gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
  int originX = 0, originY = 0;
  gdk_window_get_origin(window, &originX, &originY);
  const double x = gdk_window_get_width(window) / 2.0, y = gdk_window_get_height(window) / 2.0;
  for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE, GDK_BUTTON_PRESS,
                            GDK_2BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->button.window = GDK_WINDOW(g_object_ref(window));
    event->button.time = GDK_CURRENT_TIME;
    event->button.x = x;
    event->button.y = y;
    event->button.x_root = originX + x;
    event->button.y_root = originY + y;
    event->button.button = 1;
    event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
    gdk_event_set_device(event, pointer);
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  test::PumpPending();
}

TEST_F(CatalogueViewTest, ADoubleClickOnAColumnsEdgeFitsItToItsLongestText) {
  const std::string longest = "http://a-rather-long-address.example/catalogue/add-your-site.php";
  CatalogueEntry::Add(grid, longest, "каталог", "");
  CatalogueEntry::Add(grid, "http://short.example/", "каталог", "");
  test::PumpPending();
  int told = 0;
  view->signal_widths_changed().connect([&] { ++told; });
  const int before = base.get_column(Catalogue::kUrl)->get_fixed_width();

  GdkWindow* edge = EdgeOf(base, Catalogue::kUrl);
  ASSERT_TRUE(edge);
  DoubleClick(edge);
  const int fitted = base.get_column(Catalogue::kUrl)->get_fixed_width();
  EXPECT_GT(fitted, before);
  EXPECT_GT(told, 0);
  // The longest address is whole in its cell, with no more room than a few pixels.
  Gtk::CellRendererText& cell = view->Renderer(Catalogue::kUrl);
  cell.property_text() = longest;
  int minimum = 0, natural = 0;
  cell.get_preferred_width(base, minimum, natural);
  EXPECT_GE(fitted, natural);
  EXPECT_LE(fitted, natural + 8);
  // The other columns stay as they were; a double click on the rows edits, it fits nothing.
  const GridWidths::Widths widths = view->Widths();
  EXPECT_EQ(widths[Catalogue::kType], 70);
  DoubleClick(base.get_bin_window()->gobj());
  EXPECT_EQ(view->Widths(), widths);

  // The date column fits the longest date with the longest state word beside it.
  grid.SetCell(Catalogue::kDate, 1, "01.12.2026");
  RowStates states(grid);
  view->ShowStates(states);
  view->FitColumn(Catalogue::kDate);
  Gtk::TreeViewColumn* date = base.get_column(Catalogue::kDate);
  ASSERT_TRUE(test::PumpUntil([&] { return date->get_width() == date->get_fixed_width(); }));
  Gtk::TreeModel::Path first("0");
  date->cell_set_cell_data(view->Model(), view->Model()->get_iter(first), false, false);
  int x = 0, width = 0;
  ASSERT_TRUE(gtk_tree_view_column_cell_get_position(
      date->gobj(), GTK_CELL_RENDERER(view->StateCell().gobj()), &x, &width));
  EXPECT_EQ(view->StateCell().ShownIn(base, width), "зарегистрирован");
  test::PumpPending();
}

}  // namespace
}  // namespace tarvik
