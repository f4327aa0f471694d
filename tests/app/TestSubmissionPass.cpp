// A whole pass as the user makes it, through the real window, dialog and web view: three pending
// sites served on 127.0.0.1, Next loads the first, the second press asks about it, "Да" dates it
// and moves on, and the close writes the date to disk.
#include <glib.h>
#include <glibmm/main.h>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "app/Unit1.h"
#include "browser/Unit2.h"
#include "tests/app/PageAccess.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/browser/DialogAnswers.h"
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
  InView(form).PageControl1.set_current_page(2);

  // First press: site 1 is loaded, the counter shows its row.
  OnBrowser(form).BitBtn3.clicked();
  EXPECT_EQ(OnBrowser(form).Edit2.get_text(), "1");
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
  OnBrowser(form).BitBtn3.clicked();
  answer.disconnect();

  // The address the browser reported, which here is the catalogue's own.
  EXPECT_EQ(askedAddress, server.Url("/one"));
  EXPECT_EQ(askedType, "каталог");
  EXPECT_EQ(askedNotes, "первый");
  EXPECT_EQ(form.View().Base().Cell(Catalogue::kDate, 1), TodayAnsi());
  EXPECT_EQ(OnBrowser(form).Edit2.get_text(), "2");
  ASSERT_TRUE(PumpUntil([&] { return Requested(server, "/two"); }));

  form.close();
  PumpPending();
  ASSERT_TRUE(form.Closed());
  EXPECT_TRUE(boxes.Boxes().empty());
  const std::string date = dir.Read("date.rtf");
  EXPECT_NE(date.find("\r\n" + TodayAnsi() + "\r\n \r\n \r\n"), std::string::npos) << date;
}

// Catalogue pages as they come: frames that move on by themselves, forms sent with GET (the
// password in the query) and POST (a thank-you page after a redirect), a page that opens box
// after box. The catalogue keeps its own addresses, the log the answers, and nothing the password.
TEST(SubmissionPass, WhatReallyHappenedIsKeptAndNothingFromFramesOrSentForms) {
  HttpServer server;
  HttpServer other;  // another origin: the advertiser's
  other.Page("/ad1", "<html><body><script>setTimeout(() => location = '/ad2', 20)</script>");
  other.Page("/ad2", "<html><body>ad</body></html>");
  server.Page("/framed", "<html><body><iframe src='" + other.Url("/ad1") +
                             "'></iframe><iframe></iframe><iframe srcdoc='<p>x</p>'></iframe>"
                             "</body></html>");
  const std::string formText =
      "<html><body><form id='f' method='%s' action='%s'><input name='login' value='me'>"
      "<input type='password' name='pass' value='сек рет'></form>"
      "<script>onload = () => document.getElementById('f').submit()</script></body></html>";
  const auto formPage = [&](const std::string& method, const std::string& action) {
    std::string page = formText;
    page.replace(page.find("%s"), 2, method);
    page.replace(page.find("%s"), 2, action);
    return page;
  };
  server.Page("/getform", formPage("get", "/sent"));
  server.Page("/sent", "<html><body>sent</body></html>");
  server.Page("/postform", formPage("post", "/post"));
  server.Redirect("/post", "/thanks", 303);
  server.Page("/thanks", "<html><body>thanks</body></html>");
  server.Page("/alerts",
              "<html><body><script>for (let i = 0; i < 1000; i++) alert(i);"
              "document.title = 'done'</script></body></html>");
  const std::string sent = "/sent?login=me&pass=%D1%81%D0%B5%D0%BA+%D1%80%D0%B5%D1%82";

  TempDir dir;
  dir.Write("count.rtf", "4\r\n");
  dir.Write("index.rtf", Lines({"№", "1", "2", "3", "4", ""}));
  dir.Write("url.rtf", Lines({"Адрес (URL)", server.Url("/framed"), server.Url("/getform"),
                              server.Url("/postform"), server.Url("/alerts"), ""}));
  dir.Write("type.rtf", Lines({"Тип", "каталог", "каталог", "каталог", "каталог", ""}));
  dir.Write("zamet.rtf", Lines({"Заметки", "", "", "", "", ""}));
  dir.Write("date.rtf", Lines({"Дата регистрации", "", "", "", "", ""}));
  dir.Write("otvet.rtf", Lines({"Ссылку поставили?", "", "", "", "", ""}));

  MessageBoxWatcher boxes;
  TForm1 form(dir.Path());
  TForm2 dialog(form, [](const std::string& message) { ADD_FAILURE() << message; });
  form.SetForm2(dialog);
  tarvik::test::ShowAndWait(form);
  // The project's password, as the keyring gives it: nothing unsaved to ask about at the close.
  form.View().Project().Texts().Load(tarvik::ProfileField::PPassword, "сек рет");
  InView(form).PageControl1.set_current_page(2);

  using tarvik::test::Answer;
  std::deque<Answer> answers{Answer::kYes, Answer::kYes, Answer::kNo, Answer::kWontDo};
  std::vector<std::string> asked;
  auto shown = tarvik::test::OnEachShow(dialog, [&] {
    asked.push_back(dialog.Edit1.get_text());
    ASSERT_FALSE(answers.empty());
    tarvik::test::Give(dialog, answers.front());
    answers.pop_front();
  });
  const auto settled = [&](const HttpServer& s, const std::string& target) {
    return PumpUntil([&] { return Requested(s, target); });
  };

  OnBrowser(form).BitBtn3.clicked();
  ASSERT_TRUE(settled(other, "/ad2"));
  PumpUntil([] { return false; }, 300);
  OnBrowser(form).BitBtn3.clicked();  // "Да" on the framed page
  ASSERT_TRUE(settled(server, sent));
  PumpUntil([] { return false; }, 300);
  OnBrowser(form).BitBtn3.clicked();  // "Да" after the GET form was sent
  ASSERT_TRUE(settled(server, "/thanks"));
  PumpUntil([] { return false; }, 300);
  OnBrowser(form).BitBtn3.clicked();  // "Нет" after the POST form
  ASSERT_TRUE(settled(server, "/alerts"));
  PumpUntil([] { return false; }, 300);
  OnBrowser(form).BitBtn3.clicked();  // "Не буду" on the page that keeps opening boxes
  shown.disconnect();
  const std::vector<std::string> expectedAsked{server.Url("/framed"), server.Url("/getform"),
                                               server.Url("/postform"), server.Url("/alerts")};
  EXPECT_EQ(asked, expectedAsked);
  EXPECT_TRUE(answers.empty());

  // The last answer reached the end of the list, which tells this run's answers apart.
  ASSERT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); }));
  EXPECT_NE(boxes.Boxes().back().text.find(
                "зарегистрировано 2, отказов («Не буду») 1, отложено («Нет») 1"),
            std::string::npos)
      << boxes.Boxes().back().text;
  boxes.Clear();
  for (const auto& row : OnBrowser(form).CBURL.get_model()->children()) {
    Glib::ustring item;
    row.get_value(0, item);
    EXPECT_EQ(item.find("pass="), std::string::npos) << item;
    EXPECT_EQ(item.find(other.Url("/")), std::string::npos) << item;
  }

  form.close();
  PumpPending();
  ASSERT_TRUE(form.Closed());
  EXPECT_TRUE(boxes.Boxes().empty());
  const std::string urls = dir.Read("url.rtf");
  // The trailing row is saved as the single space a load leaves there.
  EXPECT_EQ(urls, Lines({"Адрес (URL)", server.Url("/framed"), server.Url("/getform"),
                         server.Url("/postform"), server.Url("/alerts"), " "}));
  const std::string date = dir.Read("date.rtf");
  EXPECT_EQ(date, Lines({"Дата регистрации", TodayAnsi(), TodayAnsi(), " ", TodayAnsi(), " "}));
  const std::string log = dir.Read("answers.tsv");
  for (const std::string& line : {"\t1\t" + server.Url("/framed") + "\tда\t1\n",
                                  // What the pages the sent forms led to said («не
                                  // понят») follows when it was read before the answer.
                                  "\t2\t" + server.Url("/getform") + "\tда\t2",
                                  "\t3\t" + server.Url("/postform") + "\tнет\t3",
                                  "\t4\t" + server.Url("/alerts") + "\tне буду\t4\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << " in " << log;
  }
  EXPECT_EQ(log.find("pass"), std::string::npos);
}

// The catalogue's answer read through the real window: each site's form posts itself, the
// status bar names the answer at once, the dialog shows it with its suggested button focused and
// the default, Enter gives that answer, and the log keeps the class beside it.
TEST(SubmissionPass, TheCataloguesAnswerIsReadSuggestedAndLogged) {
  HttpServer server;
  const auto autoPost = [](const std::string& action) {
    return "<html><body><form id='f' method='post' action='" + action +
           "'><input name='url' value='http://my.example/'></form>"
           "<script>onload = () => document.getElementById('f').submit()</script></body></html>";
  };
  server.Page("/one", autoPost("/one-sent"));
  server.Redirect("/one-sent", "/one-result", 303);
  server.Page("/one-result",
              "<html><body><div class='error'>Неверно введён код с картинки.</div>"
              "<footer>Спасибо, что вы с нами! Тысячи сайтов успешно добавлены.</footer>"
              "</body></html>");
  server.Page("/two", autoPost("/two-sent"));
  server.Page("/two-sent",
              "<html><body><p>Спасибо! Ваш сайт добавлен в каталог и будет проверен "
              "модератором.</p><aside><form><p>Ошибка? Напишите нам.</p></form></aside>"
              "</body></html>");
  TempDir dir;
  dir.Write("count.rtf", "2\r\n");
  dir.Write("index.rtf", Lines({"№", "1", "2", ""}));
  dir.Write("url.rtf", Lines({"Адрес (URL)", server.Url("/one"), server.Url("/two"), ""}));
  dir.Write("type.rtf", Lines({"Тип", "каталог", "каталог", ""}));
  dir.Write("zamet.rtf", Lines({"Заметки", "", "", ""}));
  dir.Write("date.rtf", Lines({"Дата регистрации", "", "", ""}));
  dir.Write("otvet.rtf", Lines({"Ссылку поставили?", "", "", ""}));

  MessageBoxWatcher boxes;
  TForm1 form(dir.Path());
  TForm2 dialog(form, [](const std::string& message) { ADD_FAILURE() << message; });
  form.SetForm2(dialog);
  tarvik::test::ShowAndWait(form);
  InView(form).PageControl1.set_current_page(2);

  struct Seen {
    std::string label;
    bool focusOnSuggested = false, suggestedIsDefault = false;
  };
  std::vector<Seen> seen;
  Gtk::Button* suggested = nullptr;
  auto shown = tarvik::test::OnEachShow(dialog, [&] {
    Seen s;
    s.label = dialog.answerText.get_visible() ? dialog.answerText.get_text() : "";
    s.focusOnSuggested = dialog.get_focus() == suggested;
    s.suggestedIsDefault = suggested && suggested->has_default();
    seen.push_back(s);
    tarvik::test::SendKey(*dialog.get_focus(), GDK_KEY_Return);
  });
  const auto status = [&] { return tarvik::test::StatusText(OnBrowser(form).StatusBar1); };

  OnBrowser(form).BitBtn3.clicked();
  ASSERT_TRUE(PumpUntil([&] { return status().find("Ответ каталога") != std::string::npos; }));
  EXPECT_EQ(status(), "Ответ каталога: ошибка в форме \"Неверно введён код с картинки.\"");
  suggested = &dialog.BitBtn2;
  OnBrowser(form).BitBtn3.clicked();  // Enter: «Нет»
  ASSERT_TRUE(PumpUntil([&] { return Requested(server, "/two-sent"); }));
  ASSERT_TRUE(PumpUntil([&] { return status().find("принято") != std::string::npos; })) << status();
  suggested = &dialog.BitBtn1;
  OnBrowser(form).BitBtn3.clicked();  // Enter: «Да»
  shown.disconnect();

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].label, "Ответ каталога: ошибка в форме \"Неверно введён код с картинки.\"");
  EXPECT_EQ(seen[1].label,
            "Ответ каталога: принято \"Ваш сайт добавлен в каталог и будет проверен "
            "модератором.\"");
  for (const Seen& s : seen) {
    EXPECT_TRUE(s.focusOnSuggested) << s.label;
    EXPECT_TRUE(s.suggestedIsDefault) << s.label;
  }
  EXPECT_EQ(form.View().Base().Cell(Catalogue::kDate, 2), TodayAnsi());
  const std::string log = dir.Read("answers.tsv");
  EXPECT_NE(log.find("\t1\t" + server.Url("/one") + "\tнет\t1\tошибка в форме\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("\tда\t2\tпринято\n"), std::string::npos) << log;
  PumpUntil([&] { return !boxes.Boxes().empty(); }, 2000);
  boxes.Clear();
  form.close();
  PumpPending();
}

}  // namespace
