// "Проверить" through the real window: the key starts it, the window stays in use while the
// sites answer, "Отмена" or closing the window stops it and what was found is in the grid, the
// files and the tooltip; a dead pending site is marked in the grid.
#include "app/CheckControls.h"

#include <gdk/gdkkeysyms.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <atk/atk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueModel.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/RegistrationDate.h"
#include "profile/ProfileField.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"
#include "text/AnsiCodec.h"
#include "text/WholeFile.h"

using tarvik::AnsiCodec;
using tarvik::Catalogue;
using tarvik::test::HttpServer;
using tarvik::test::PumpUntil;

namespace {

// A record's date cell as the grid draws it: the state word's text and whether it has a tint of
// its own, and the cell's accessible description.
struct DateCell {
  std::string word;
  bool tinted = false;
  std::string description;
};

DateCell DateCellOf(TForm1& form, int record) {
  auto& model = *dynamic_cast<tarvik::CatalogueModel*>(form.base.get_model().get());
  const Gtk::TreeModel::Path path = model.PathOf(record);
  Gtk::TreeViewColumn* column = form.base.get_column(Catalogue::kDate);
  column->cell_set_cell_data(form.base.get_model(), form.base.get_model()->get_iter(path), false,
                             false);
  auto* state = dynamic_cast<Gtk::CellRendererText*>(column->get_cells().at(1));
  DateCell cell;
  cell.word = state->property_text().get_value();
  cell.tinted = state->property_cell_background_set();
  AtkObject* table = gtk_widget_get_accessible(GTK_WIDGET(form.base.gobj()));
  AtkObject* accessible = atk_table_ref_at(ATK_TABLE(table), path[0], Catalogue::kDate);
  if (const char* description = atk_object_get_description(accessible))
    cell.description = description;
  g_object_unref(accessible);
  return cell;
}

// A data folder whose catalogue holds `urls`, pending unless `change` says otherwise, and whose
// profile names the project's site, http://tarvik.example/.
void WriteDataFolder(const tarvik::test::TempDir& dir, const std::vector<std::string>& urls,
                     const std::function<void(Catalogue&)>& change = nullptr) {
  tarvik::test::WritePendingCatalogue(dir, urls, change);
  g_mkdir(dir.File("project").c_str(), 0700);
  for (const tarvik::ProfileFieldInfo& info : tarvik::ProfileFields())
    if (info.field != tarvik::ProfileField::PPassword) dir.Write(info.file, "");
  dir.Write("project/url.rtf", "http://tarvik.example/");
}

// Two dealt-with records: a site whose start page links to the project's with `href`, and one
// whose robots.txt answers only after 20 s, so a check is still under way after the first.
struct FoundAndSlowSites {
  explicit FoundAndSlowSites(const std::string& href) {
    site.Page("/", "<a href=\"" + href + "\">Tarvik</a>");
    HttpServer::Response late;
    late.delayMs = 20000;
    slow.Route("/robots.txt", late);
    WriteDataFolder(dir, {site.Url("/"), slow.Url("/")}, [](Catalogue& grid) {
      grid.SetCell(Catalogue::kDate, 1, "01.12.2026");
      grid.SetCell(Catalogue::kDate, 2, "01.12.2026");
    });
  }
  HttpServer site, slow;
  tarvik::test::TempDir dir;
};

TEST(CheckControlsTest, TheKeyStartsTheCheckTheWindowGoesOnAndCancelKeepsWhatWasFound) {
  FoundAndSlowSites sites("http://www.tarvik.example/");
  const tarvik::test::TempDir& dir = sites.dir;
  tarvik::test::MessageBoxWatcher boxes;
  TForm1 form(dir.Path());
  tarvik::test::ShowAndWait(form);
  tarvik::CheckControls& check = form.Check();
  EXPECT_EQ(check.checkButton.get_accessible()->get_name(), "Проверить сайты каталога");
  EXPECT_FALSE(check.checkCancel.get_accessible()->get_name().empty());

  // Ctrl+Shift+K from the key's place while a Russian layout is on ("л").
  form.base.grab_focus();
  tarvik::test::SendKeyAt(form.base, GDK_KEY_Cyrillic_el, GDK_KEY_k,
                          GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  ASSERT_TRUE(check.Running());
  EXPECT_TRUE(check.checkCancel.get_visible());
  EXPECT_FALSE(check.checkButton.get_sensitive());
  ASSERT_TRUE(PumpUntil([&] { return check.checkProgress.get_text() == "проверено 1 из 2"; }));
  EXPECT_NE(check.checkFound.get_text().find("ссылку поставили: 1"), std::string::npos);
  // The window answers meanwhile: the find bar works while the slow site keeps the check going.
  form.ShowFindBar(true);
  form.EFind.set_text(AnsiCodec::ToUtf8(form.Base().Cell(Catalogue::kUrl, 2)));
  EXPECT_EQ(form.findStatus.get_text(), "");
  ASSERT_TRUE(check.Running());

  check.checkCancel.clicked();
  ASSERT_TRUE(PumpUntil([&] { return !check.Running() && check.checkButton.get_sensitive(); }));
  EXPECT_FALSE(check.checkCancel.get_visible());
  EXPECT_NE(check.checkFound.get_text().find("отменена"), std::string::npos);
  const std::string today = AnsiCodec::ToUtf8(tarvik::RegistrationDate::TodayCell());
  EXPECT_EQ(AnsiCodec::ToUtf8(form.Base().Cell(Catalogue::kAnswer, 1)), "да " + today);
  EXPECT_TRUE(dir.Exists("checks.tsv"));
  EXPECT_NE(dir.Read("otvet.rtf").find(AnsiCodec::FromUtf8("да " + today)), std::string::npos);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(CheckControlsTest, APendingSiteFoundDeadIsMarkedInTheGridAndPassedOverWhileTheBoxIsTicked) {
  HttpServer site;
  site.Page("/", "<p>alive</p>");
  tarvik::test::TempDir dir;
  WriteDataFolder(
      dir, {site.Url("/"), "http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()) + "/"});
  tarvik::test::MessageBoxWatcher boxes;
  auto form = std::make_unique<TForm1>(dir.Path());
  tarvik::test::ShowAndWait(*form);
  tarvik::CheckControls& check = form->Check();
  EXPECT_TRUE(check.checkSkip.get_active());
  EXPECT_EQ(DateCellOf(*form, 2).word, "ожидает");
  check.checkButton.clicked();
  ASSERT_TRUE(PumpUntil([&] { return !check.Running() && check.checkButton.get_sensitive(); }));
  EXPECT_FALSE(check.PassOver(1));
  EXPECT_TRUE(check.PassOver(2));
  // The dead one is marked, in words, a tint and for a screen reader; the live one waits as
  // before. So it is in the next session, from the evidence file.
  for (int session = 0; session < 2; ++session) {
    SCOPED_TRACE(session);
    const DateCell alive = DateCellOf(*form, 1), dead = DateCellOf(*form, 2);
    EXPECT_EQ(alive.word, "ожидает");
    EXPECT_FALSE(alive.tinted);
    EXPECT_EQ(alive.description, "");
    EXPECT_EQ(dead.word, "недоступен");
    EXPECT_TRUE(dead.tinted);
    EXPECT_NE(dead.description.find("не ответил при последней проверке"), std::string::npos)
        << dead.description;
    if (session == 0) {
      form.reset();
      form = std::make_unique<TForm1>(dir.Path());
      tarvik::test::ShowAndWait(*form);
    }
  }
  TForm1& reopened = *form;
  tarvik::CheckControls& again = reopened.Check();
  EXPECT_TRUE(again.PassOver(2));
  // The date cells of pending sites stay as they were.
  EXPECT_EQ(reopened.Base().Cell(Catalogue::kDate, 2), Catalogue::kPending);
  again.checkSkip.set_active(false);
  EXPECT_FALSE(again.PassOver(2));
  // The choice is kept for the next run.
  const tarvik::ProgramSettings nextRun(tarvik::WholeFile::DirectoryOf(reopened.Settings().File()));
  tarvik::CheckSettings kept(nextRun);
  kept.Load();
  EXPECT_FALSE(kept.SkipUnreachable());
  again.checkSkip.set_active(true);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(CheckControlsTest, ClosingTheWindowDuringACheckKeepsWhatItFound) {
  FoundAndSlowSites sites("https://tarvik.example/");
  const tarvik::test::TempDir& dir = sites.dir;
  tarvik::test::MessageBoxWatcher boxes;
  TForm1 form(dir.Path());
  tarvik::test::ShowAndWait(form);
  tarvik::CheckControls& check = form.Check();
  check.checkButton.clicked();
  ASSERT_TRUE(PumpUntil([&] { return check.checkProgress.get_text() == "проверено 1 из 2"; }));
  ASSERT_FALSE(dir.Exists("checks.tsv"));
  form.close();
  ASSERT_TRUE(PumpUntil([&] { return form.Closed(); }));
  EXPECT_FALSE(check.Running());
  // The first site's finding is in its column and the evidence; the slow one's column is as it
  // was, and no line tells of it.
  const std::string today = AnsiCodec::ToUtf8(tarvik::RegistrationDate::TodayCell());
  EXPECT_NE(dir.Read("otvet.rtf").find(AnsiCodec::FromUtf8("да " + today)), std::string::npos);
  const auto evidence = tarvik::CheckEvidence(dir.File("checks.tsv")).Read();
  ASSERT_EQ(evidence.count(1), 1u);
  EXPECT_EQ(evidence.at(1).result, "да");
  EXPECT_EQ(evidence.count(2), 0u);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(CheckControlsTest, FindingsThatCannotBeWrittenOnCloseAreToldAndTheWindowStays) {
  FoundAndSlowSites sites("http://tarvik.example/");
  const tarvik::test::TempDir& dir = sites.dir;
  // A folder where the evidence file goes: it cannot be replaced.
  g_mkdir(dir.File("checks.tsv").c_str(), 0700);
  tarvik::test::MessageBoxWatcher boxes;
  TForm1 form(dir.Path());
  tarvik::test::ShowAndWait(form);
  tarvik::CheckControls& check = form.Check();
  check.checkButton.clicked();
  ASSERT_TRUE(PumpUntil([&] { return check.checkProgress.get_text() == "проверено 1 из 2"; }));
  form.close();
  ASSERT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); }));
  EXPECT_NE(boxes.Boxes()[0].text.find("checks.tsv"), std::string::npos) << boxes.Boxes()[0].text;
  EXPECT_FALSE(form.Closed());
  EXPECT_FALSE(check.Running());
  // The next close goes; the column's finding is kept with the catalogue.
  g_rmdir(dir.File("checks.tsv").c_str());
  form.close();
  ASSERT_TRUE(PumpUntil([&] { return form.Closed(); }));
  const std::string today = AnsiCodec::ToUtf8(tarvik::RegistrationDate::TodayCell());
  EXPECT_NE(dir.Read("otvet.rtf").find(AnsiCodec::FromUtf8("да " + today)), std::string::npos);
  EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST(CheckControlsTest, WithoutTheProjectsAddressItSaysWhatIsMissing) {
  tarvik::test::TempDir dir;
  tarvik::test::MessageBoxWatcher boxes;
  TForm1 form(dir.Path());
  tarvik::test::ShowAndWait(form);
  form.Check().checkButton.clicked();
  ASSERT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); }));
  EXPECT_NE(boxes.Boxes()[0].text.find("URL проекта"), std::string::npos);
  EXPECT_FALSE(form.Check().Running());
}

}  // namespace
