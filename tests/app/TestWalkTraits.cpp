// What each catalogue asks for, through the real window, dialog and web view against catalogue
// sites on 127.0.0.1: found on the walk site's form, kept by the record's identity, marked in
// the grid for the eye and the screen reader, and passed over by the walk as the user chose.
#include <atk/atk.h>
#include <glibmm/main.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/TraitControls.h"
#include "app/Unit1.h"
#include "browser/SubmissionWalk.h"
#include "browser/Unit2.h"
#include "catalogue/CatalogueModel.h"
#include "catalogue/CatalogueTraits.h"
#include "catalogue/TraitSettings.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"
#include "text/WholeFile.h"

using tarvik::Catalogue;
using tarvik::CatalogueTraits;
using tarvik::RecordId;
using tarvik::test::HttpServer;
using tarvik::test::PumpUntil;

namespace {

// The notes cell of a record as the grid draws it: the mark and the cell's accessible description.
struct NotesCell {
  std::string mark;
  std::string description;
};

NotesCell NotesCellOf(TForm1& form, int record) {
  auto& model = *dynamic_cast<tarvik::CatalogueModel*>(form.base.get_model().get());
  const Gtk::TreeModel::Path path = model.PathOf(record);
  Gtk::TreeViewColumn* column = form.base.get_column(Catalogue::kNotes);
  column->cell_set_cell_data(form.base.get_model(), form.base.get_model()->get_iter(path), false,
                             false);
  NotesCell cell;
  for (Gtk::CellRenderer* renderer : column->get_cells()) {
    auto* text = dynamic_cast<Gtk::CellRendererText*>(renderer);
    if (text && text->property_weight() == Pango::WEIGHT_BOLD)
      cell.mark = text->property_text().get_value();
  }
  AtkObject* table = gtk_widget_get_accessible(GTK_WIDGET(form.base.gobj()));
  AtkObject* accessible = atk_table_ref_at(ATK_TABLE(table), path[0], Catalogue::kNotes);
  if (const char* description = atk_object_get_description(accessible))
    cell.description = description;
  g_object_unref(accessible);
  return cell;
}

bool Requested(const HttpServer& server, const std::string& target) {
  for (const auto& r : server.Requests())
    if (r == target) return true;
  return false;
}

// Presses Next with the dialog answered «Да» as soon as it is up.
void NextAnsweringYes(TForm1& form, TForm2& dialog) {
  auto answer = Glib::signal_timeout().connect(
      [&] {
        if (!dialog.get_mapped()) return true;
        dialog.BitBtn1.clicked();
        return false;
      },
      50);
  form.BitBtn3.clicked();
  answer.disconnect();
}

TEST(WalkTraits, FoundOnTheWalkSiteKeptMarkedAndPassedOverAsChosen) {
  HttpServer server;
  HttpServer::Response picture;
  picture.body =
      "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='40'>"
      "<text x='5' y='30'>7 3 9</text></svg>";
  picture.contentType = "image/svg+xml";
  server.Route("/kcaptcha/", picture);
  server.Page("/one",
              "<html><head><meta charset='utf-8'></head><body><form method='post'>"
              "<p><label>Адрес <input name='url'></label></p>"
              "<p><label>Пароль <input type='password' name='p'></label></p>"
              "<p><img src='/kcaptcha/?s=1' alt='код'> "
              "<label>Код с картинки <input name='code'></label></p>"
              "<button>Добавить</button></form></body></html>");
  server.Page("/two", "<html><body><p>Платный каталог</p></body></html>");
  server.Page("/three", "<html><body><form><input name='url'></form></body></html>");
  tarvik::test::TempDir dir;
  RecordId second = 0;
  tarvik::test::WritePendingCatalogue(
      dir, {server.Url("/one"), server.Url("/two"), server.Url("/three")},
      [&](Catalogue& grid) { second = grid.IdOf(2); });
  // Found paid on an earlier visit.
  dir.Write(CatalogueTraits::kFileName, std::to_string(second) + "\tплатно\t2026-01-05T10:00:00\n");

  tarvik::test::MessageBoxWatcher boxes;
  TForm1 form(dir.Path());
  TForm2 dialog(form, [](const std::string& message) { ADD_FAILURE() << message; });
  form.SetForm2(dialog);
  tarvik::test::ShowAndWait(form);
  tarvik::TraitControls& traits = form.Traits();
  EXPECT_EQ(NotesCellOf(form, 2).mark, "₽");
  EXPECT_EQ(traits.traitSkip.get_label(), "Пропускать: ничего");

  // The user chooses to pass over paid catalogues; the choice is kept for the next run.
  traits.traitSkipItems[3].activate();
  EXPECT_EQ(traits.traitSkip.get_label(), "Пропускать: платные");
  EXPECT_EQ(traits.traitSkip.get_accessible()->get_name(),
            "Какие каталоги пропускать при обходе: платные");
  const tarvik::ProgramSettings nextRun(tarvik::WholeFile::DirectoryOf(form.Settings().File()));
  tarvik::TraitSettings kept(nextRun);
  kept.Load();
  EXPECT_EQ(kept.PassOver(), CatalogueTraits::kPaid);

  form.PageControl1.set_current_page(2);
  form.BitBtn3.clicked();
  ASSERT_TRUE(PumpUntil([&] { return Requested(server, "/one"); }));
  const RecordId first = form.Base().IdOf(1);
  ASSERT_TRUE(PumpUntil([&] { return traits.Traits().Of(first) != 0; }));
  EXPECT_EQ(CatalogueTraits::Words(traits.Traits().Of(first)), "капча, вход");
  const NotesCell one = NotesCellOf(form, 1);
  EXPECT_EQ(one.mark, "К В");
  EXPECT_EQ(one.description, "Требования каталога: капча, вход");
  EXPECT_NE(dir.Read(CatalogueTraits::kFileName).find(std::to_string(first) + "\tкапча,вход\t"),
            std::string::npos);

  // Answered, the walk passes over the paid one and opens the third.
  NextAnsweringYes(form, dialog);
  EXPECT_EQ(form.Edit2.get_text(), "3");
  ASSERT_TRUE(PumpUntil([&] { return Requested(server, "/three"); }));
  EXPECT_FALSE(Requested(server, "/two"));

  NextAnsweringYes(form, dialog);
  ASSERT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); }));
  EXPECT_NE(
      boxes.Boxes().back().text.find(std::string(tarvik::SubmissionWalk::kPassedChosen) + "1."),
      std::string::npos)
      << boxes.Boxes().back().text;
}

}  // namespace
