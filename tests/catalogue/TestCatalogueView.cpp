#include "catalogue/CatalogueView.h"

#include <gtest/gtest.h>
#include <gtkmm/cellrenderertext.h>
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
  // Without the states the grid shows its cells only.
  EXPECT_EQ(DrawnState(1), (std::pair<bool, std::string>{false, "(hidden)"}));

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

}  // namespace
}  // namespace tarvik
