// The grid of a restarted window on a small screen (1024x600) under a larger desktop text: from
// the first paint on, every row's state can be read whole, as its word where the date column
// holds it, else as its sign with the word in the tooltip and in the cell's accessible text;
// and no date is cut. GDK_DPI_SCALE is read once when GDK starts, so each scale runs in a
// process of its own, on an X server of its own.
#include <atk/atk.h>
#include <gtest/gtest.h>
#include <gtkmm/cellrenderertext.h>
#include <gtkmm/settings.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "catalogue/CatalogueModel.h"
#include "catalogue/CatalogueView.h"
#include "check/CheckEvidence.h"
#include "tests/app/OwnScreen.h"
#include "tests/app/PageAccess.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"
#include "text/AnsiCodec.h"

using tarvik::Catalogue;
using tarvik::test::PumpUntil;

namespace {

struct TextScale {
  const char* name;
  const char* scale;
};

class GridAtATextScale : public ::testing::TestWithParam<TextScale> {};

TEST_P(GridAtATextScale, EveryRowsStateCanBeReadWholeOnASmallScreen) {
  if (tarvik::test::InChildTest()) GTEST_SKIP() << "runs in the parent";
  tarvik::test::OwnScreen screen("1024x600x24");
  std::string output;
  EXPECT_TRUE(tarvik::test::RunChildTests(
      "GridOnASmallScreen.*",
      {"DISPLAY=" + screen.Display(), std::string("GDK_DPI_SCALE=") + GetParam().scale}, &output))
      << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Scales, GridAtATextScale,
                         ::testing::Values(TextScale{"OneAndAQuarter", "1.25"},
                                           TextScale{"OneAndAHalf", "1.5"}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the date column shows of a record, measured as GTK lays it out.
struct DateCell {
  bool dateWhole = false;
  std::string word;   // the state's word, as the cell's accessible text gives it
  std::string shown;  // the word, or the sign in its place
  bool shownWhole = false;
  std::string tooltip;
  std::vector<std::string> accessibleTexts;
};

DateCell Measure(TForm1& form, tarvik::CatalogueView& view, int record) {
  auto& model = *dynamic_cast<tarvik::CatalogueModel*>(OnCatalogue(form).base.get_model().get());
  const Gtk::TreeModel::Path path = model.PathOf(record);
  Gtk::TreeViewColumn* column = OnCatalogue(form).base.get_column(Catalogue::kDate);
  column->cell_set_cell_data(OnCatalogue(form).base.get_model(),
                             OnCatalogue(form).base.get_model()->get_iter(path), false, false);
  DateCell cell;
  int x = 0, width = 0, minimum = 0, natural = 0;
  Gtk::CellRendererText& date = view.DateRenderer();
  gtk_tree_view_column_cell_get_position(column->gobj(), GTK_CELL_RENDERER(date.gobj()), &x,
                                         &width);
  // The date's own width, not the room it is given, as a renderer of its own measures it.
  Gtk::CellRendererText text;
  text.property_text() = date.property_text().get_value();
  text.get_preferred_width(OnCatalogue(form).base, minimum, natural);
  cell.dateWhole = natural <= width;
  tarvik::StateRenderer& state = view.StateCell();
  gtk_tree_view_column_cell_get_position(column->gobj(), GTK_CELL_RENDERER(state.gobj()), &x,
                                         &width);
  cell.word = state.property_text().get_value();
  int shownWidth = 0;
  cell.shown = state.ShownIn(OnCatalogue(form).base, width, &shownWidth);
  cell.shownWhole = !cell.shown.empty() && shownWidth <= width;
  cell.tooltip = view.TooltipText(record, Catalogue::kDate);
  AtkObject* table = gtk_widget_get_accessible(GTK_WIDGET(OnCatalogue(form).base.gobj()));
  AtkObject* accessible = atk_table_ref_at(ATK_TABLE(table), path[0], Catalogue::kDate);
  for (int i = 0; i < atk_object_get_n_accessible_children(accessible); ++i) {
    AtkObject* child = atk_object_ref_accessible_child(accessible, i);
    if (const char* name = atk_object_get_name(child)) cell.accessibleTexts.push_back(name);
    g_object_unref(child);
  }
  g_object_unref(accessible);
  return cell;
}

TEST(GridOnASmallScreen, EveryRowsStateIsWholeFromTheFirstPaint) {
  if (!tarvik::test::InChildTest()) GTEST_SKIP() << "run by GridAtATextScale";
  Gtk::Settings::get_default()->property_gtk_font_name() = "Sans 10";
  tarvik::test::TempDir dir;
  // One record of each state; the window opens on them as after a restart.
  const std::vector<std::string> urls = {"http://done.example/", "http://waits.example/",
                                         "http://later.example/", "http://refused.example/",
                                         "http://dead.example/"};
  tarvik::test::WritePendingCatalogue(dir, urls, [](Catalogue& grid) {
    grid.SetCell(Catalogue::kDate, 1, "01.12.2026");
    grid.SetCell(Catalogue::kDate, 3, Catalogue::kDeclined);
    grid.SetCell(Catalogue::kDate, 4, "02.12.2026");
  });
  dir.Write("answers.tsv", "2026-12-02T10:00:00\t4\thttp://refused.example/\tне буду\n");
  tarvik::CheckEvidence::Line dead;
  dead.when = "2026-12-02T11:00:00";
  dead.number = 5;
  dead.address = "http://dead.example/";
  dead.result = "недоступен";
  dead.where = "нет ответа";
  dir.Write(tarvik::CheckEvidence::kFileName, tarvik::CheckEvidence::Format(dead) + "\n");
  const char* const words[] = {"зарегистрирован", "ожидает", "отложен", "не буду", "недоступен"};

  tarvik::test::MessageBoxWatcher boxes;
  auto form = std::make_unique<TForm1>(dir.Path());
  auto& view = *OnCatalogue(*form).viewBar.View();
  // What the grid's first paint gives the first record's state.
  std::string firstPaint = "(not painted)";
  sigc::connection draw = OnCatalogue(*form).base.signal_draw().connect(
      [&](const Cairo::RefPtr<Cairo::Context>&) {
        firstPaint = Measure(*form, view, 1).word;
        draw.disconnect();
        return false;
      },
      false);
  tarvik::test::ShowAndWait(*form);
  ASSERT_TRUE(PumpUntil([&] { return !draw.connected(); }));
  EXPECT_EQ(firstPaint, words[0]);
  PumpUntil([] { return false; }, 300);

  for (int record = 1; record <= 5; ++record) {
    SCOPED_TRACE(record);
    const DateCell cell = Measure(*form, view, record);
    EXPECT_TRUE(cell.dateWhole);
    EXPECT_EQ(cell.word, words[record - 1]);
    EXPECT_TRUE(cell.shownWhole) << cell.shown;
    EXPECT_NE(cell.tooltip.find(words[record - 1]), std::string::npos) << cell.tooltip;
    EXPECT_NE(
        std::find(cell.accessibleTexts.begin(), cell.accessibleTexts.end(), words[record - 1]),
        cell.accessibleTexts.end());
  }
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
