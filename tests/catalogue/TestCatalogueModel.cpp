#include "catalogue/CatalogueModel.h"

#include <gtest/gtest.h>
#include <gtkmm/cellrenderertext.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treeview.h>
#include <gtkmm/window.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/CatalogueView.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"
#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

const char* const kNames[] = {"index.rtf", "url.rtf",  "type.rtf",
                              "zamet.rtf", "date.rtf", "otvet.rtf"};

// The grid `base` in a window, over a catalogue that starts as the program starts it.
class CatalogueModelTest : public ::testing::Test {
 protected:
  CatalogueModelTest() : store(dir.Path()) {
    store.SetupGrid(grid);
    window.set_default_size(700, 500);
    scroll.add(base);
    window.add(scroll);
    view = std::make_unique<CatalogueView>(base, grid);
  }
  ~CatalogueModelTest() override {
    view.reset();
    window.hide();
  }

  // A stored catalogue of `records` records whose column k holds "<k>:<record>", and the
  // given header in every column.
  void WriteFiles(int records, const std::string& header) {
    for (int c = 0; c < Catalogue::kColumnCount; ++c) {
      std::string text = header + "\r\n";
      text.reserve(records * 12);
      for (int r = 1; r <= records; ++r)
        text += (c == 0 ? std::to_string(r) : std::to_string(c) + ":" + std::to_string(r)) + "\r\n";
      text += "\r\n";
      dir.Write(kNames[c], text);
    }
    dir.Write("count.rtf", std::to_string(records) + "\r\n");
  }

  static std::string ValueAt(const Glib::RefPtr<Gtk::TreeModel>& model, int listRow, int column) {
    Gtk::TreeModel::Path path;
    path.push_back(listRow);
    auto iter = model->get_iter(path);
    if (!iter) return "(no row)";
    GValue value = G_VALUE_INIT;
    gtk_tree_model_get_value(model->gobj(), iter.gobj(), column, &value);
    std::string text = g_value_get_string(&value) ? g_value_get_string(&value) : "";
    g_value_unset(&value);
    return text;
  }

  // What the column's renderer is given to draw for a list row.
  std::string DrawnText(int listRow, int column) {
    Gtk::TreeModel::Path path;
    path.push_back(listRow);
    auto iter = view->Model()->get_iter(path);
    Gtk::TreeViewColumn* col = base.get_column(column);
    col->cell_set_cell_data(view->Model(), iter, false, false);
    auto* renderer = dynamic_cast<Gtk::CellRendererText*>(col->get_cells().at(0));
    return renderer->property_text().get_value();
  }

  int ViewRows() const { return static_cast<int>(base.get_model()->children().size()); }

  test::TempDir dir;
  Catalogue grid;
  CatalogueStore store;
  Gtk::Window window;
  Gtk::ScrolledWindow scroll;
  Gtk::TreeView base;
  std::unique_ptr<CatalogueView> view;
};

TEST_F(CatalogueModelTest, GridIsSetUpAsSixFixedReadOnlyColumns) {
  test::ShowAndWait(window);
  const char* const titles[] = {"№",       "Адрес (URL)",      "Тип",
                                "Заметки", "Дата регистрации", "Ссылку поставили?"};
  const int widths[] = {20, 140, 70, 90, 100, 105};
  ASSERT_EQ(base.get_n_columns(), 6u);
  for (int c = 0; c < 6; ++c) {
    Gtk::TreeViewColumn* column = base.get_column(c);
    EXPECT_EQ(column->get_title(), titles[c]);
    EXPECT_EQ(column->get_sizing(), Gtk::TREE_VIEW_COLUMN_FIXED);
    EXPECT_EQ(column->get_fixed_width(), widths[c]);
    EXPECT_TRUE(column->get_resizable());
    auto* renderer = dynamic_cast<Gtk::CellRendererText*>(column->get_cells().at(0));
    EXPECT_FALSE(renderer->property_editable().get_value());
  }
  EXPECT_TRUE(base.get_fixed_height_mode());
  EXPECT_TRUE(base.get_headers_visible());
  EXPECT_EQ(base.get_grid_lines(), Gtk::TREE_VIEW_GRID_LINES_BOTH);
  EXPECT_EQ(base.get_selection()->get_mode(), Gtk::SELECTION_MULTIPLE);
  EXPECT_TRUE(base.get_rubber_banding());
  // The empty catalogue shows its trailing row.
  EXPECT_EQ(ViewRows(), 1);

  Gdk::Rectangle area;
  base.get_background_area(CatalogueView::PathOfRow(1), *base.get_column(1), area);
  EXPECT_EQ(area.get_height(), CatalogueView::kRowHeight);
}

TEST_F(CatalogueModelTest, LoadOf100000RecordsRefreshesRowsTitlesAndCells) {
  test::ShowAndWait(window);
  const int records = 100000;
  WriteFiles(records, "\xC7\xE0\xE3");  // "Заг" in Windows-1251
  store.LoadCatalogue(grid);

  ASSERT_EQ(base.get_model(), Glib::RefPtr<Gtk::TreeModel>(view->Model()));
  EXPECT_EQ(ViewRows(), records + 1);
  for (int c = 0; c < 6; ++c) EXPECT_EQ(base.get_column(c)->get_title(), "Заг");
  EXPECT_EQ(ValueAt(view->Model(), 0, 0), "1");
  EXPECT_EQ(ValueAt(view->Model(), records - 1, 3), "3:100000");
  EXPECT_EQ(ValueAt(view->Model(), records, 4), " ");
  EXPECT_EQ(ValueAt(view->Model(), records + 1, 4), "(no row)");

  // The view itself knows every row: the last one can be scrolled to and selected.
  const auto last = CatalogueView::PathOfRow(records + 1);
  base.scroll_to_row(last);
  base.get_selection()->select(last);
  EXPECT_EQ(base.get_selection()->count_selected_rows(), 1);
  ASSERT_TRUE(test::PumpUntil([&] {
    Gtk::TreeModel::Path start, end;
    return base.get_visible_range(start, end) && end == last;
  }));
  Gdk::Rectangle area;
  base.get_background_area(last, *base.get_column(0), area);
  EXPECT_EQ(area.get_height(), CatalogueView::kRowHeight);

  // Loading a smaller catalogue afterwards shrinks the view again.
  WriteFiles(3, "H");
  store.LoadCatalogue(grid);
  EXPECT_EQ(ViewRows(), 4);
  EXPECT_EQ(DrawnText(2, 1), "1:3");
  test::PumpPending();
}

// GTK's own stepping, as a view takes the model: every row from the first record to the trailing
// row, then no further; an iter from before a load's reset steps nowhere.
TEST_F(CatalogueModelTest, GtkStepsThroughEveryRowAndNoFurther) {
  for (const char* url : {"http://1.ru", "http://2.ru", "http://3.ru"})
    CatalogueEntry::Add(grid, url, "каталог", "");
  GtkTreeModel* model = GTK_TREE_MODEL(view->Model()->gobj());
  GtkTreeIter iter;
  ASSERT_TRUE(gtk_tree_model_get_iter_first(model, &iter));
  const GtkTreeIter first = iter;
  std::vector<std::string> urls;
  do {
    gchar* url = nullptr;
    gtk_tree_model_get(model, &iter, Catalogue::kUrl, &url, -1);
    urls.push_back(url ? url : "(none)");
    g_free(url);
  } while (gtk_tree_model_iter_next(model, &iter));
  EXPECT_EQ(urls, (std::vector<std::string>{"http://1.ru", "http://2.ru", "http://3.ru", ""}));

  WriteFiles(100, "H");
  store.LoadCatalogue(grid);
  GtkTreeIter stale = first;
  EXPECT_FALSE(gtk_tree_model_iter_next(model, &stale));
  ASSERT_TRUE(gtk_tree_model_get_iter_first(model, &iter));
  EXPECT_TRUE(gtk_tree_model_iter_next(model, &iter));
  EXPECT_EQ(ValueAt(view->Model(), 1, Catalogue::kUrl), "1:2");
}

TEST_F(CatalogueModelTest, CellsAreDecodedWhenDrawn) {
  CatalogueEntry::Add(grid, "http://пример.рф", "поисковик", "€ и №");
  grid.SetCell(Catalogue::kAnswer, 1, "\x98");
  test::ShowAndWait(window);
  EXPECT_EQ(DrawnText(0, 0), "1");
  EXPECT_EQ(DrawnText(0, 1), "http://пример.рф");
  EXPECT_EQ(DrawnText(0, 2), "поисковик");
  EXPECT_EQ(DrawnText(0, 3), "€ и №");
  EXPECT_EQ(DrawnText(0, 4), " ");
  EXPECT_EQ(DrawnText(0, 5), "\xC2\x98");
  EXPECT_EQ(ValueAt(view->Model(), 0, 3), "€ и №");
}

TEST_F(CatalogueModelTest, AddAnnouncesTheNewRowAndTheChangedCells) {
  test::ShowAndWait(window);
  std::vector<std::string> inserted, changed;
  view->Model()->signal_row_inserted().connect(
      [&](const Gtk::TreeModel::Path& path, const Gtk::TreeModel::iterator&) {
        inserted.push_back(path.to_string());
      });
  view->Model()->signal_row_changed().connect(
      [&](const Gtk::TreeModel::Path& path, const Gtk::TreeModel::iterator&) {
        changed.push_back(path.to_string());
      });

  for (int n = 1; n <= 3; ++n) {
    inserted.clear();
    changed.clear();
    CatalogueEntry::Add(grid, "http://" + std::to_string(n) + ".ru", "каталог", "");
    // The old trailing row became the record, and a new trailing row follows it.
    EXPECT_EQ(inserted, std::vector<std::string>{std::to_string(n)});
    EXPECT_EQ(changed, std::vector<std::string>(5, std::to_string(n - 1)));
    EXPECT_EQ(ViewRows(), n + 1);
    EXPECT_EQ(DrawnText(n - 1, 1), "http://" + std::to_string(n) + ".ru");
  }
  const auto newest = CatalogueView::PathOfRow(4);
  base.get_selection()->select(newest);
  EXPECT_TRUE(base.get_selection()->is_selected(newest));

  grid.SetCell(Catalogue::kUrl, 0, "\xC0\xE4\xF0\xE5\xF1");
  EXPECT_EQ(base.get_column(1)->get_title(), "Адрес");
}

// A window's first paint: only the first screenful of a large load until every row is asked
// for, which the view then knows as after any load.
TEST_F(CatalogueModelTest, HeldRowsShowTheFirstOnesUntilAllAreShown) {
  test::ShowAndWait(window);
  view->Model()->HoldRows(64);
  WriteFiles(1000, "H");
  store.LoadCatalogue(grid);
  EXPECT_EQ(ViewRows(), 64);
  EXPECT_EQ(DrawnText(63, 1), "1:64");
  EXPECT_TRUE(view->Model()->PathOf(65).empty());
  // A cell past them changes nothing the view knows.
  grid.SetCell(Catalogue::kNotes, 500, "x");

  view->Model()->ShowAllRows();
  ASSERT_EQ(base.get_model(), Glib::RefPtr<Gtk::TreeModel>(view->Model()));
  EXPECT_EQ(ViewRows(), 1001);
  EXPECT_EQ(DrawnText(499, 3), "x");
  EXPECT_EQ(view->Model()->PathOf(1001).to_string(), "1000");
  test::PumpPending();
}

TEST_F(CatalogueModelTest, ASortedFilteredListMapsItsRowsAndIsSortedAgainAfterAnAdd) {
  for (const char* url : {"http://c.ru", "http://a.ru", "http://d.ru", "http://b.ru"})
    CatalogueEntry::Add(grid, url, "каталог", "");
  grid.SetCell(Catalogue::kDate, 4, "01.12.2026");
  test::ShowAndWait(window);
  CatalogueOrder::Criteria criteria;
  criteria.sortColumn = Catalogue::kUrl;
  criteria.state = CatalogueOrder::StateFilter::kPending;
  view->Model()->SetCriteria(criteria);
  // Records 2, 1, 3 by address; 4 is done; the trailing row 5 last.
  const auto listed = [&] {
    std::vector<int> rows;
    for (const auto& row : base.get_model()->children())
      rows.push_back(view->Model()->GridRow(row.gobj()));
    return rows;
  };
  EXPECT_EQ(listed(), (std::vector<int>{2, 1, 3, 5}));
  EXPECT_EQ(view->Model()->PathOf(3).to_string(), "2");
  EXPECT_TRUE(view->Model()->PathOf(4).empty());
  EXPECT_EQ(DrawnText(0, 1), "http://a.ru");

  // An Add writes the trailing row and makes a new one; the list is sorted again.
  CatalogueEntry::Add(grid, "http://b0.ru", "каталог", "");
  EXPECT_EQ(listed(), (std::vector<int>{2, 5, 1, 3, 6}));
  EXPECT_EQ(grid.Cell(Catalogue::kUrl, 5), "http://b0.ru");
  // A changed cell is redrawn where its row stands.
  std::vector<std::string> changed;
  view->Model()->signal_row_changed().connect(
      [&](const Gtk::TreeModel::Path& path, const Gtk::TreeModel::iterator&) {
        changed.push_back(path.to_string());
      });
  grid.SetCell(Catalogue::kNotes, 1, "n");
  grid.SetCell(Catalogue::kNotes, 4, "hidden");
  EXPECT_EQ(changed, std::vector<std::string>{"2"});

  view->Model()->SetCriteria(CatalogueOrder::Criteria{});
  EXPECT_EQ(listed(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  test::PumpPending();
}

// A column replaced whole (a deletion closing up its rows) tells the views of every row, so that
// what they keep of a row, as the accessible cells a screen reader reads, gets the new texts.
TEST_F(CatalogueModelTest, ReplacedColumnAnnouncesEveryRow) {
  WriteFiles(3, "h");
  store.LoadCatalogue(grid);
  test::ShowAndWait(window);
  std::set<std::string> changed;
  view->Model()->signal_row_changed().connect(
      [&](const Gtk::TreeModel::Path& path, const Gtk::TreeModel::iterator&) {
        changed.insert(path.to_string() + "=" + ValueAt(view->Model(), path[0], 1));
      });

  grid.EditColumn(Catalogue::kUrl, [](std::vector<std::string>& cells) {
    cells[2] = cells[3];
    cells[3] = "new";
  });
  EXPECT_EQ(changed, (std::set<std::string>{"0=1:1", "1=1:3", "2=new", "3= "}));
}

// Above that many rows only the rows on screen and the cursor's are announced: announcing
// 100,000 rows would cost more than the deletion, and only those have cells a screen reader reads.
TEST_F(CatalogueModelTest, ReplacedColumnOfABigCatalogueAnnouncesTheRowsOnScreen) {
  WriteFiles(3000, "h");
  store.LoadCatalogue(grid);
  test::ShowAndWait(window);
  const auto textOf = [](AtkObject* cell) {
    gchar* text = atk_text_get_text(ATK_TEXT(cell), 0, -1);
    std::string result = text ? text : "";
    g_free(text);
    return result;
  };
  AtkObject* table = gtk_widget_get_accessible(GTK_WIDGET(base.gobj()));
  AtkObject* first = atk_table_ref_at(ATK_TABLE(table), 0, 1);
  ASSERT_TRUE(first && ATK_IS_TEXT(first));
  const std::string before = textOf(first);
  EXPECT_EQ(before, ValueAt(view->Model(), 0, 1));
  std::set<int> changed;
  view->Model()->signal_row_changed().connect(
      [&](const Gtk::TreeModel::Path& path, const Gtk::TreeModel::iterator&) {
        changed.insert(path[0]);
      });

  grid.EditColumn(Catalogue::kUrl, [](std::vector<std::string>& cells) {
    cells.erase(cells.begin() + 1);
    cells.push_back(" ");
  });
  EXPECT_NE(ValueAt(view->Model(), 0, 1), before);
  EXPECT_EQ(textOf(first), ValueAt(view->Model(), 0, 1));
  EXPECT_EQ(changed.count(0), 1u);
  EXPECT_EQ(changed.count(2999), 0u);
  g_object_unref(first);
}

// Two models over one catalogue, as when a view is rebuilt: whichever goes first, the other still
// follows every change, and nothing calls into the one that went.
TEST(CatalogueModelLifetime, TwoModelsGoInEitherOrderAndTheOtherStillFollows) {
  for (const bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst ? "the first model goes first" : "the second model goes first");
    Catalogue grid;
    auto first = CatalogueModel::Create(grid);
    auto second = CatalogueModel::Create(grid);
    Glib::RefPtr<CatalogueModel>& going = firstGoesFirst ? first : second;
    Glib::RefPtr<CatalogueModel>& staying = firstGoesFirst ? second : first;
    going.reset();

    int inserted = 0, changed = 0;
    staying->signal_row_inserted().connect(
        [&](const Gtk::TreeModel::Path&, const Gtk::TreeModel::iterator&) { ++inserted; });
    staying->signal_row_changed().connect(
        [&](const Gtk::TreeModel::Path&, const Gtk::TreeModel::iterator&) { ++changed; });
    CatalogueEntry::Add(grid, "http://1.ru", "каталог", "");
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(changed, 5);
    EXPECT_EQ(staying->children().size(), 2u);

    // With both gone the catalogue changes with no one watching.
    staying.reset();
    CatalogueEntry::Add(grid, "http://2.ru", "каталог", "");
    EXPECT_EQ(grid.RowCount(), 4);
  }
}

}  // namespace
}  // namespace tarvik
