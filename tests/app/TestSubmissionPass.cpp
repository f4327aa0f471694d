// A whole pass as the user makes it, through the real window, dialog and web view: three pending
// sites served on 127.0.0.1, Next loads the first, the second press asks about it, "Да" dates it
// and moves on, and the close writes the date to disk.
#include <glib.h>
#include <glibmm/main.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Unit1.h"
#include "browser/Unit2.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/Texts.h"
#include "tests/support/Ui.h"

using tarvik::Catalogue;
using tarvik::test::HttpServer;
using tarvik::test::MessageBoxWatcher;
using tarvik::test::PumpPending;
using tarvik::test::PumpUntil;
using tarvik::test::TempDir;
using tarvik::test::TodayAnsi;

namespace {

std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& line : lines) out += tarvik::test::Ansi(line) + "\r\n";
  return out;
}

bool Requested(const HttpServer& server, const std::string& target) {
  for (const auto& r : server.Requests()) {
    if (r == target) return true;
  }
  return false;
}

TEST(SubmissionPass, NextLoadsAsksWritesYesWithTodayAndTheCloseSavesIt) {
  HttpServer server;
  for (const char* site : {"/one", "/two", "/three"}) {
    server.Page(site,
                std::string("<html><head><title>") + site + "</title></head><body></body></html>");
  }
  TempDir dir;
  dir.Write("count.rtf", "3\r\n");
  dir.Write("index.rtf", Lines({"№", "1", "2", "3", ""}));
  dir.Write("url.rtf", Lines({"Адрес (URL)", server.Url("/one"), server.Url("/two"),
                              server.Url("/three"), ""}));
  dir.Write("type.rtf", Lines({"Тип", "каталог", "поисковик", "рейтинг(счетчик)", ""}));
  dir.Write("zamet.rtf", Lines({"Заметки", "первый", "", "третий", ""}));
  dir.Write("date.rtf", Lines({"Дата регистрации", "", "", "", ""}));
  dir.Write("otvet.rtf", Lines({"Ссылку поставили?", "", "", "", ""}));

  MessageBoxWatcher boxes;
  TForm1 form(dir.Path());
  TForm2 dialog(form, [](const std::string& message) { ADD_FAILURE() << message; });
  form.SetForm2(dialog);
  tarvik::test::ShowAndWait(form);
  form.PageControl1.set_current_page(2);

  // First press: site 1 is loaded, the counter shows its row.
  form.BitBtn3.clicked();
  EXPECT_EQ(form.Edit2.get_text(), "1");
  ASSERT_TRUE(PumpUntil([&] { return Requested(server, "/one"); }));

  // Second press: the dialog asks about row 1; "Да" is pressed as soon as it is up.
  std::string askedAddress, askedType, askedNotes;
  auto answer = Glib::signal_timeout().connect(
      [&] {
        if (!dialog.get_mapped()) return true;
        askedAddress = dialog.Edit1.get_text();
        askedType = dialog.ComboBox1.get_entry_text();
        askedNotes = dialog.Edit2.get_text();
        dialog.BitBtn1.clicked();
        return false;
      },
      50);
  form.BitBtn3.clicked();
  answer.disconnect();

  // The address the browser reported, which here is the catalogue's own.
  EXPECT_EQ(askedAddress, server.Url("/one"));
  EXPECT_EQ(askedType, "каталог");
  EXPECT_EQ(askedNotes, "первый");
  EXPECT_EQ(form.Base().Cell(Catalogue::kDate, 1), TodayAnsi());
  EXPECT_EQ(form.Edit2.get_text(), "2");
  ASSERT_TRUE(PumpUntil([&] { return Requested(server, "/two"); }));

  form.close();
  PumpPending();
  ASSERT_TRUE(form.Closed());
  EXPECT_TRUE(boxes.Boxes().empty());
  const std::string date = dir.Read("date.rtf");
  EXPECT_NE(date.find("\r\n" + TodayAnsi() + "\r\n \r\n \r\n"), std::string::npos) << date;
}

}  // namespace
