// The line above the grid through the real window: the rows' states at the start, filters and
// sorting that leave the files as they are, an Add into a sorted view, the widths kept between
// two windows, and the first paint's short list growing to every record.
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtkmm/cellrenderertext.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueModel.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/GridWidths.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"
#include "text/AnsiCodec.h"
#include "text/WholeFile.h"

using tarvik::AnsiCodec;
using tarvik::Catalogue;
using tarvik::CatalogueModel;
using tarvik::CatalogueStore;
using tarvik::test::PumpUntil;
using tarvik::test::ReadCatalogueFiles;
using tarvik::test::TempDir;

namespace {

using Files = tarvik::test::CatalogueFiles;

class GridViewBarTest : public tarvik::test::WindowTest {
 protected:
  // Six records: 1 c.ru done, 2 a.ru pending, 3 e.ru done and answered «не буду», 4 b.ru put
  // off, 5 d.ru pending, 6 f.ru done; 2 and 5 are «поисковик», the others «каталог».
  void SetUp() override {
    Catalogue grid;
    CatalogueStore store(dir.Path());
    store.SetupGrid(grid);
    const char* const urls[] = {"http://c.ru", "http://a.ru", "http://e.ru",
                                "http://b.ru", "http://d.ru", "http://f.ru"};
    for (int n = 1; n <= 6; ++n)
      tarvik::CatalogueEntry::Add(grid, urls[n - 1], n == 2 || n == 5 ? "поисковик" : "каталог",
                                  "");
    for (int n : {1, 3, 6}) grid.SetCell(Catalogue::kDate, n, "0" + std::to_string(n) + ".12.2026");
    grid.SetCell(Catalogue::kDate, 4, Catalogue::kDeclined);
    store.SaveCatalogue(grid);
    dir.Write("answers.tsv",
              "2026-12-03T10:00:00\t3\thttp://e.ru\tда\n"
              "2026-12-03T10:05:00\t3\thttp://e.ru\tне буду\n"
              "2026-12-06T10:00:00\t6\thttp://f.ru\tда\n");
  }

  static CatalogueModel& Model(TForm1& form) {
    return *dynamic_cast<CatalogueModel*>(form.base.get_model().get());
  }

  // The records the grid lists, top down, without the trailing row.
  static std::vector<int> Listed(TForm1& form) {
    std::vector<int> rows;
    for (const auto& row : form.base.get_model()->children()) {
      const int gridRow = Model(form).GridRow(row.gobj());
      if (gridRow + 1 < form.Base().RowCount()) rows.push_back(gridRow);
    }
    return rows;
  }

  // The words the date column gives a record's state.
  static std::string StateShown(TForm1& form, int record) {
    Gtk::TreeViewColumn* column = form.base.get_column(Catalogue::kDate);
    column->cell_set_cell_data(form.base.get_model(),
                               form.base.get_model()->get_iter(Model(form).PathOf(record)), false,
                               false);
    return dynamic_cast<Gtk::CellRendererText*>(column->get_cells().at(1))
        ->property_text()
        .get_value();
  }
};

TEST_F(GridViewBarTest, StatesShowAndFiltersAndSortingLeaveTheFilesAsTheyAre) {
  const Files before = ReadCatalogueFiles(dir);
  auto form = Open();
  auto& bar = form->viewBar;
  ASSERT_EQ(Listed(*form), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  const char* const states[] = {"зарегистрирован", "ожидает", "не буду",
                                "отложен",         "ожидает", "зарегистрирован"};
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(StateShown(*form, n), states[n - 1]) << n;

  const struct {
    int state;
    const char* type;  // nullptr: every type
    int sortColumn;
    bool descending;
    std::vector<int> rows;
  } cases[] = {
      {1, nullptr, Catalogue::kIndex, false, {2, 5}},       // ожидают
      {2, nullptr, Catalogue::kIndex, false, {4}},          // отложены
      {3, nullptr, Catalogue::kUrl, false, {1, 3, 6}},      // сделаны, by address
      {0, "каталог", Catalogue::kUrl, true, {6, 3, 1, 4}},  // every state, one type
      {0, "поисковик", Catalogue::kIndex, true, {5, 2}},
      {0, nullptr, Catalogue::kDate, false, {2, 5, 4, 1, 3, 6}},
      {0, nullptr, Catalogue::kIndex, false, {1, 2, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.state << " " << (c.type ? c.type : "all") << " "
                                      << c.sortColumn << (c.descending ? " down" : ""));
    bar.stateFilter.set_active(c.state);
    if (c.type)
      bar.typeFilter.set_active_text(c.type);
    else
      bar.typeFilter.set_active(0);
    bar.sortColumn.set_active(c.sortColumn);
    bar.sortDescending.set_active(c.descending);
    EXPECT_EQ(Listed(*form), c.rows);
  }
  EXPECT_EQ(ReadCatalogueFiles(dir), before);

  // A title click sorts too, and the sort box follows it.
  form->base.get_column(Catalogue::kUrl)->clicked();
  EXPECT_EQ(bar.sortColumn.get_active_row_number(), Catalogue::kUrl);
  EXPECT_EQ(Listed(*form), (std::vector<int>{2, 4, 1, 5, 3, 6}));
  form->base.get_column(Catalogue::kUrl)->clicked();
  EXPECT_TRUE(bar.sortDescending.get_active());

  // An Add into a sorted view goes to the files as record 7 and takes its place in the view.
  bar.sortDescending.set_active(false);
  form->EURL.set_text("http://bb.ru");
  form->BitBtn1.clicked();
  EXPECT_EQ(Listed(*form), (std::vector<int>{2, 4, 7, 1, 5, 3, 6}));
  Catalogue loaded;
  CatalogueStore(dir.Path()).LoadCatalogue(loaded);
  ASSERT_EQ(loaded.RowCount(), 9);
  EXPECT_EQ(loaded.Cell(Catalogue::kUrl, 7), "http://bb.ru");
  EXPECT_EQ(loaded.Cell(Catalogue::kIndex, 7), "7");
  EXPECT_EQ(loaded.Cell(Catalogue::kUrl, 1), "http://c.ru");
}

TEST_F(GridViewBarTest, WidthsAreKeptForTheNextWindow) {
  std::string file;
  std::string saved;
  bool existed = false;
  int fitted = 0;
  {
    auto form = Open();
    file = form->Settings().File();
    existed = g_file_test(file.c_str(), G_FILE_TEST_EXISTS);
    if (existed) {
      gchar* text = nullptr;
      gsize length = 0;
      ASSERT_TRUE(g_file_get_contents(file.c_str(), &text, &length, nullptr));
      saved.assign(text, length);
      g_free(text);
    }
    // As a drag of the column's edge sets it.
    form->base.get_column(Catalogue::kUrl)->set_fixed_width(333);
    form->base.get_column(Catalogue::kNotes)->set_fixed_width(222);
    // As a double click on its edge fits it.
    form->viewBar.View()->FitColumn(Catalogue::kIndex);
    fitted = form->base.get_column(Catalogue::kIndex)->get_fixed_width();
    ASSERT_TRUE(PumpUntil([&] {
      const tarvik::ProgramSettings onDisk(tarvik::WholeFile::DirectoryOf(file));
      const auto kept = tarvik::GridWidths(onDisk).Load();
      return kept && (*kept)[Catalogue::kIndex] == fitted;
    }));
  }
  auto form = Open();
  EXPECT_EQ(form->base.get_column(Catalogue::kUrl)->get_fixed_width(), 333);
  EXPECT_EQ(form->base.get_column(Catalogue::kNotes)->get_fixed_width(), 222);
  EXPECT_EQ(form->base.get_column(Catalogue::kType)->get_fixed_width(), 70);
  EXPECT_EQ(form->base.get_column(Catalogue::kIndex)->get_fixed_width(), fitted);
  EXPECT_NE(fitted, 20);
  // The test run's settings stay as they were.
  if (existed)
    ASSERT_TRUE(g_file_set_contents(file.c_str(), saved.data(), saved.size(), nullptr));
  else
    g_remove(file.c_str());
}

TEST_F(GridViewBarTest, TheFirstPaintsShortListGrowsToEveryRecord) {
  std::vector<std::string> urls;
  for (int i = 1; i <= 5000; ++i) urls.push_back("http://site" + std::to_string(i) + ".ru/");
  tarvik::test::WritePendingCatalogue(dir, urls);

  auto form = std::make_unique<TForm1>(dir.Path());
  // Before the window is on screen the grid has its first screenful only.
  const int first = static_cast<int>(form->base.get_model()->children().size());
  EXPECT_GT(first, 30);
  EXPECT_LT(first, 5000);
  tarvik::test::ShowAndWait(*form);
  EXPECT_EQ(form->base.get_model()->children().size(), 5001u);
  EXPECT_EQ(form->base.get_accessible()->get_name(), "База адресов");
  // Find reaches a record far past the first screenful.
  form->EFind.set_text("site4321.ru");
  Gtk::TreeModel::Path path;
  Gtk::TreeViewColumn* column = nullptr;
  form->base.get_cursor(path, column);
  EXPECT_EQ(path.to_string(), "4320");
}

}  // namespace
