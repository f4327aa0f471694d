// Filling a site's form through the real window: the walk loads corpus forms from 127.0.0.1,
// Ctrl+Shift+L (a real key event) or "Заполнить" fills them, the page's values are read back,
// the status bar gives the count and a second press changes nothing. With "Заполнять сам" on,
// Next loads the next site and fills it by itself, without the password.
#include <glib.h>
#include <glibmm/main.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "browser/BrowserNavigation.h"
#include "browser/Unit2.h"
#include "formfill/FillCorrections.h"
#include "formfill/FillSettings.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"
#include "text/AnsiCodec.h"
#include "text/GlibPtr.h"

using tarvik::ProfileField;
using tarvik::test::HttpServer;
using tarvik::test::MessageBoxWatcher;
using tarvik::test::PumpUntil;
using tarvik::test::TempDir;

namespace {

std::string Corpus(const std::string& file) {
  std::ifstream in(std::string(TARVIK_TEST_DATA) + "/forms/" + file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A catalogue whose records are all pending, one per address.
void WriteCatalogue(const TempDir& dir, const std::vector<std::string>& urls) {
  std::vector<std::string> index{"№"}, url{"Адрес (URL)"}, type{"Тип"}, notes{"Заметки"},
      date{"Дата регистрации"}, answer{"Ссылку поставили?"};
  for (std::size_t i = 0; i < urls.size(); ++i) {
    index.push_back(std::to_string(i + 1));
    url.push_back(urls[i]);
    type.push_back("каталог");
    notes.push_back("");
    date.push_back("");
    answer.push_back("");
  }
  auto file = [&](const char* name, std::vector<std::string> column) {
    std::string out;
    for (const auto& line : column) out += tarvik::AnsiCodec::FromUtf8(line) + "\r\n";
    dir.Write(name, out + "\r\n");
  };
  dir.Write("count.rtf", std::to_string(urls.size()) + "\r\n");
  file("index.rtf", index);
  file("url.rtf", url);
  file("type.rtf", type);
  file("zamet.rtf", notes);
  file("date.rtf", date);
  file("otvet.rtf", answer);
}

void FillProfile(TForm1& form) {
  form.Field(ProfileField::PURL).set_text("http://toys-workshop.test/");
  form.Field(ProfileField::PName).set_text("Мастерская деревянных игрушек");
  form.Field(ProfileField::PDescription).set_text("Деревянные игрушки ручной работы из липы.");
  form.Field(ProfileField::PsmallDiscription).set_text("Игрушки из дерева.");
  form.Field(ProfileField::Pkeywords).set_text("игрушки, дерево, подарки");
  form.Field(ProfileField::Pkeywords2).set_text("игрушки дерево подарки");
  form.Field(ProfileField::PVName).set_text("Пётр");
  form.Field(ProfileField::PVSName).set_text("Смирнов");
  form.Field(ProfileField::PMail).set_text("petr@toys-workshop.test");
  form.Field(ProfileField::PLogin).set_text("petr_toys");
  form.Field(ProfileField::PPassword).set_text("Kl3n-Lipa-77");
  form.Field(ProfileField::PPage).set_text("http://toys-workshop.test/partners.html");
}

// In a world of the test's own, or with `world` null in the page's.
std::string Evaluate(WebKitWebView* view, const std::string& script,
                     const char* world = "tarvik-test") {
  struct Result {
    bool done = false;
    std::string text;
  } r;
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), -1, world, nullptr, nullptr,
      [](GObject* v, GAsyncResult* result, gpointer data) {
        auto* r = static_cast<Result*>(data);
        GError* raw = nullptr;
        tarvik::GObjectPtr<JSCValue> value(
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(v), result, &raw));
        tarvik::GErrorPtr error(raw);
        if (value && !jsc_value_is_undefined(value.get())) {
          tarvik::GCharPtr text(jsc_value_to_string(value.get()));
          r->text = text.get();
        }
        r->done = true;
      },
      &r);
  PumpUntil([&] { return r.done; });
  return r.text;
}

// Name -> value of every named box in the page and in its same-origin frames ("frame:" names).
std::map<std::string, std::string> Values(TForm1& form) {
  const std::string json = Evaluate(form.CppWebBrowser1->View(), R"js(
    (function () {
      const out = {};
      const read = (doc, prefix) => {
        for (const el of doc.querySelectorAll('input[name], textarea[name]'))
          if (el.type !== 'checkbox' && el.type !== 'radio') out[prefix + el.name] = el.value;
      };
      read(document, '');
      for (const f of document.querySelectorAll('iframe')) read(f.contentDocument, 'frame:');
      // Escaped pairs, so that the test needs no JSON parser (nor a script engine of its own).
      return Object.entries(out)
          .map(([k, v]) => encodeURIComponent(k) + '=' + encodeURIComponent(v)).join('&');
    })())js");
  std::map<std::string, std::string> out;
  std::istringstream pairs(json);
  for (std::string pair; std::getline(pairs, pair, '&');) {
    const auto eq = pair.find('=');
    if (eq == std::string::npos) continue;
    tarvik::GCharPtr name(g_uri_unescape_string(pair.substr(0, eq).c_str(), nullptr));
    tarvik::GCharPtr value(g_uri_unescape_string(pair.substr(eq + 1).c_str(), nullptr));
    if (name && value) out[name.get()] = value.get();
  }
  return out;
}

bool PageComplete(TForm1& form, const std::string& uri) {
  return tarvik::test::Settled(*form.CppWebBrowser1, uri) &&
         Evaluate(form.CppWebBrowser1->View(),
                  "document.readyState === 'complete' && "
                  "[...document.querySelectorAll('iframe')].every(f => f.contentDocument && "
                  "f.contentDocument.readyState === 'complete')") == "true";
}

const std::string kPlain = "Внимание: страница без https, пароль уйдёт по сети незашифрованным";

class FormFillWindow : public ::testing::Test {
 protected:
  void Open(const std::vector<std::string>& urls) {
    WriteCatalogue(dir, urls);
    form = std::make_unique<TForm1>(dir.Path());
    dialog = std::make_unique<TForm2>(*form,
                                      [](const std::string& message) { ADD_FAILURE() << message; });
    form->SetForm2(*dialog);
    tarvik::test::ShowAndWait(*form);
    form->PageControl1.set_current_page(2);
    FillProfile(*form);
  }
  // Answers "Да" in the dialog that Next opens, then the walk goes on.
  void NextSite() {
    auto answer = Glib::signal_timeout().connect(
        [&] {
          if (!dialog->get_mapped()) return true;
          dialog->BitBtn1.clicked();
          return false;
        },
        50);
    form->BitBtn3.clicked();
    answer.disconnect();
  }
  void TearDown() override {
    // The choice is kept in the run's config directory: the next test starts with it off.
    if (form) form->CheckBox1.set_active(false);
  }
  std::string Status() { return tarvik::test::StatusText(form->StatusBar1); }

  HttpServer server;
  TempDir dir;
  MessageBoxWatcher boxes;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TForm2> dialog;
};

TEST_F(FormFillWindow, TheButtonStandsRightOfExitWithItsNameAndShortcut) {
  Open({});
  EXPECT_EQ(form->BitBtn20.get_label(), "Заполнить");
  EXPECT_EQ(form->BitBtn20.get_accessible()->get_name(), "Заполнить форму");
  EXPECT_NE(form->BitBtn20.get_tooltip_text().raw().find("Ctrl+Shift+L"), std::string::npos);
  EXPECT_NE(form->BitBtn20.get_image(), nullptr);  // its own glyph
  int x = 0, y = 0;
  form->BitBtn20.translate_coordinates(form->band3, 0, 0, x, y);
  EXPECT_EQ(x, 188);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(form->BitBtn20.get_allocated_width(), 75);
  EXPECT_EQ(form->BitBtn20.get_allocated_height(), 21);
  int exitX = 0, exitY = 0;
  form->BitBtn6.translate_coordinates(form->band3, 0, 0, exitX, exitY);
  EXPECT_EQ(exitX + form->BitBtn6.get_allocated_width(), 188);
  EXPECT_EQ(form->CheckBox1.get_label(), "Заполнять сам");
  EXPECT_FALSE(form->CheckBox1.get_active());
}

TEST_F(FormFillWindow, OnePressFillsThePageAndItsFrameASecondPressChangesNothing) {
  // The registration form with a password and its confirmation, and a catalogue form in a frame
  // of the same origin.
  server.Page("/register", Corpus("03-wrapping-labels-ru.html"));
  server.Page("/catalogue", Corpus("01-table-ru-catalogue.html"));
  server.Page("/site",
              "<html><head><meta charset='utf-8'><title>Сайт</title></head><body>"
              "<p>Логин: <input name='outer_login' value='мой-логин'></p>"
              "<iframe src='/catalogue' width='800' height='700'></iframe></body></html>");
  Open({server.Url("/register"), server.Url("/site")});

  form->BitBtn3.clicked();  // Next: the walk loads the first site
  ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, server.Url("/register")); }));
  // What the user typed is never written over.
  Evaluate(form->CppWebBrowser1->View(), "document.querySelector('[name=em]').value = 'я@сам'");

  tarvik::test::SendKey(form->BitBtn3, GDK_KEY_L, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  // The page is plain http: the status bar says so, since the password went in.
  ASSERT_TRUE(PumpUntil([&] { return Status() == "Заполнено полей: 7. " + kPlain; })) << Status();
  auto values = Values(*form);
  EXPECT_EQ(values["user"], "petr_toys");
  EXPECT_EQ(values["pw1"], "Kl3n-Lipa-77");
  EXPECT_EQ(values["pw2"], "Kl3n-Lipa-77");
  EXPECT_EQ(values["em"], "я@сам");
  EXPECT_EQ(values["addr"], "http://toys-workshop.test/");  // over the page's bare "http://"
  EXPECT_EQ(values["short"], "Игрушки из дерева.");
  EXPECT_EQ(values["full"], "Деревянные игрушки ручной работы из липы.");
  EXPECT_EQ(values["tags"], "игрушки дерево подарки");
  // Filled boxes are marked as browsers mark what they filled; the others are not.
  EXPECT_EQ(Evaluate(form->CppWebBrowser1->View(),
                     "getComputedStyle(document.querySelector('[name=user]')).backgroundColor"),
            "rgb(255, 246, 191)");
  EXPECT_NE(Evaluate(form->CppWebBrowser1->View(),
                     "getComputedStyle(document.querySelector('[name=em]')).backgroundColor"),
            "rgb(255, 246, 191)");

  // A second press: nothing left to fill, nothing changed.
  form->BitBtn20.clicked();
  ASSERT_TRUE(PumpUntil([&] { return Status() == "Заполнено полей: 0"; })) << Status();
  EXPECT_EQ(Values(*form), values);

  // The next site: the page's own box keeps its text; the frame's form is filled, its captcha,
  // hidden field and category list are not.
  NextSite();
  ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, server.Url("/site")); }));
  form->BitBtn20.clicked();
  ASSERT_TRUE(PumpUntil([&] { return Status() == "Заполнено полей: 6"; })) << Status();
  values = Values(*form);
  EXPECT_EQ(values["outer_login"], "мой-логин");
  EXPECT_EQ(values["frame:url"], "http://toys-workshop.test/");
  EXPECT_EQ(values["frame:title"], "Мастерская деревянных игрушек");
  EXPECT_EQ(values["frame:descr"], "Деревянные игрушки ручной работы из липы.");
  EXPECT_EQ(values["frame:keys"], "игрушки, дерево, подарки");
  EXPECT_EQ(values["frame:author"], "Пётр");
  EXPECT_EQ(values["frame:mail"], "petr@toys-workshop.test");
  EXPECT_EQ(values["frame:kcode"], "");
  EXPECT_EQ(values["frame:act"], "add");
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(FormFillWindow, FillingByItselfFillsTheWalksNextSiteWithoutThePasswordAndNoOtherSite) {
  server.Page("/one", "<html><body><p>Первый сайт</p></body></html>");
  server.Page("/two", Corpus("06-counter-ru.html"));
  server.Page("/elsewhere", Corpus("06-counter-ru.html"));
  Open({server.Url("/one"), server.Url("/two")});
  form->CheckBox1.set_active(true);
  // Kept for the next run.
  const tarvik::ProgramSettings nextRun;
  EXPECT_EQ(nextRun.Problem(), "");
  tarvik::FillSettings kept(nextRun);
  kept.Load();
  EXPECT_TRUE(kept.FillByItself());

  form->BitBtn3.clicked();
  ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, server.Url("/one")); }));
  NextSite();  // "Да" for the first site, then the second loads
  ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, server.Url("/two")); }));
  ASSERT_TRUE(PumpUntil([&] { return Values(*form)["login"] == "petr_toys"; }));
  auto values = Values(*form);
  EXPECT_EQ(values["site"], "http://toys-workshop.test/");
  EXPECT_EQ(values["site_name"], "Мастерская деревянных игрушек");
  EXPECT_EQ(values["email"], "petr@toys-workshop.test");
  EXPECT_EQ(values["password"], "");
  EXPECT_EQ(values["password_again"], "");
  EXPECT_EQ(values["num"], "");

  // Another origin reached from here is not filled by itself: another host name, another port
  // of the same host.
  HttpServer otherPort;
  otherPort.Page("/elsewhere", Corpus("06-counter-ru.html"));
  for (const std::string& elsewhere :
       {"http://localhost:" + std::to_string(server.Port()) + "/elsewhere",
        otherPort.Url("/elsewhere")}) {
    SCOPED_TRACE(elsewhere);
    form->CBURL.get_entry()->set_text(elsewhere);
    form->Navigation().NavigateAll();
    ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, elsewhere); }));
    bool waited = false;
    auto wait = Glib::signal_timeout().connect(
        [&] {
          waited = true;
          return false;
        },
        700);
    PumpUntil([&] { return waited; });
    EXPECT_EQ(Values(*form)["login"], "");
  }
  // The button still fills it, password included.
  form->BitBtn20.clicked();
  ASSERT_TRUE(PumpUntil([&] { return Values(*form)["password"] == "Kl3n-Lipa-77"; }));
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(FormFillWindow, TheButtonAndFillingByItselfFillOnlyTheBoxesAPersonSees) {
  server.Page("/hidden", Corpus("31-hidden-every-way-ru.html"));
  server.Page("/again", Corpus("31-hidden-every-way-ru.html"));
  Open({server.Url("/hidden"), server.Url("/again")});
  const std::vector<std::string> shown{"url", "title", "mail", "login", "pass", "descr"};
  auto expectOnlyShownFilled = [&](bool password) {
    for (const auto& [name, value] : Values(*form)) {
      const bool isShown = std::find(shown.begin(), shown.end(), name) != shown.end();
      if (isShown && (password || name != "pass")) {
        EXPECT_NE(value, "") << name;
      } else {
        EXPECT_EQ(value, "") << name;
      }
    }
  };

  form->BitBtn3.clicked();
  ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, server.Url("/hidden")); }));
  form->BitBtn20.clicked();
  ASSERT_TRUE(PumpUntil([&] { return Status() == "Заполнено полей: 6. " + kPlain; })) << Status();
  expectOnlyShownFilled(true);

  form->CheckBox1.set_active(true);
  NextSite();
  // The first page's boxes are filled already: the second page must be there before its own
  // login can tell that filling by itself has done its work.
  ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, server.Url("/again")); }));
  ASSERT_TRUE(PumpUntil([&] { return Values(*form)["login"] == "petr_toys"; }));
  ASSERT_TRUE(PumpUntil([&] { return Status() == "Заполнено полей: 5"; })) << Status();
  expectOnlyShownFilled(false);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(FormFillWindow, TheButtonFillsTheBoxesInShadowRootsOpenOrClosedAndNoneATrickHides) {
  // A sign-up widget in a closed shadow root, a site box in an open one; an e-mail box under a
  // white cover that lets clicks through, and a login box its text's colour hides.
  server.Page("/widget",
              "<html><head><meta charset='utf-8'></head><body>"
              "<div style='position: relative'><p>E-mail: <input name='trap_mail'></p>"
              "<div style='position: absolute; inset: 0; z-index: 2; background: #fff; "
              "pointer-events: none'></div></div>"
              "<p>Логин: <input name='trap_login' style='color: #fff; background: #fff'></p>"
              "<div id='site'></div><div id='signup'></div><script>"
              "const site = document.getElementById('site').attachShadow({mode: 'open'});"
              "site.innerHTML = \"<p>Адрес сайта: <input name='url' size='40'></p>\";"
              "const signup = document.getElementById('signup').attachShadow({mode: 'closed'});"
              "signup.innerHTML = \"<form action='/join'><p>E-mail: <input name='mail'></p>"
              "<p>Логин: <input name='login'></p></form>\";"
              "window.readShadows = () => [site, signup].map((root) => [...root.querySelectorAll("
              "'input')].map((e) => e.name + '=' + e.value).join('&')).join('&');"
              "</script></body></html>");
  Open({server.Url("/widget")});
  form->BitBtn3.clicked();
  ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, server.Url("/widget")); }));
  form->BitBtn20.clicked();
  ASSERT_TRUE(PumpUntil([&] { return Status() == "Заполнено полей: 3"; })) << Status();
  EXPECT_EQ(Evaluate(form->CppWebBrowser1->View(), "readShadows()", nullptr),
            "url=http://toys-workshop.test/&mail=petr@toys-workshop.test&login=petr_toys");
  auto values = Values(*form);
  EXPECT_EQ(values["trap_mail"], "");
  EXPECT_EQ(values["trap_login"], "");
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(FormFillWindow, TheStatusBarSaysWhereThePasswordGoesBeforeItGoesIn) {
  // The page is this host's; its form sends to another name of it, so another origin.
  const std::string collector = "http://localhost:" + std::to_string(server.Port());
  server.Page("/join",
              "<html><head><meta charset='utf-8'></head><body><form method='post' action='" +
                  collector +
                  "/collect'>"
                  "<p>Логин: <input name='login'></p>"
                  "<p>Пароль: <input type='password' name='password'></p>"
                  "</form></body></html>");
  Open({server.Url("/join")});
  form->BitBtn3.clicked();
  ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, server.Url("/join")); }));

  // When the warning shows, the page is asked for the password box; that question reaches the
  // page before the fill does.
  struct Seen {
    bool asked = false, answered = false;
    std::string password;
  } seen;
  auto pushed =
      form->StatusBar1.signal_text_pushed().connect([&](guint, const Glib::ustring& text) {
        if (seen.asked || text.raw().rfind("Внимание", 0) != 0) return;
        seen.asked = true;
        webkit_web_view_evaluate_javascript(
            form->CppWebBrowser1->View(), "document.querySelector('[name=password]').value", -1,
            "tarvik-test", nullptr, nullptr,
            [](GObject* view, GAsyncResult* result, gpointer data) {
              auto* s = static_cast<Seen*>(data);
              GError* raw = nullptr;
              tarvik::GObjectPtr<JSCValue> value(
                  webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &raw));
              tarvik::GErrorPtr error(raw);
              if (value) {
                tarvik::GCharPtr text(jsc_value_to_string(value.get()));
                s->password = text.get();
              }
              s->answered = true;
            },
            &seen);
      });
  const std::string warning = kPlain + "; форма отправит пароль на другой сайт, " + collector;
  form->BitBtn20.clicked();
  ASSERT_TRUE(PumpUntil([&] { return Status() == "Заполнено полей: 2. " + warning; })) << Status();
  pushed.disconnect();
  ASSERT_TRUE(PumpUntil([&] { return seen.answered; }));
  EXPECT_EQ(seen.password, "");
  EXPECT_EQ(Values(*form)["password"], "Kl3n-Lipa-77");

  // Once the password is in, a press that puts nothing in says nothing of it.
  form->BitBtn20.clicked();
  ASSERT_TRUE(PumpUntil([&] { return Status() == "Заполнено полей: 0"; })) << Status();
  EXPECT_TRUE(boxes.Boxes().empty());
}

// One form of one directory script: its "Ссылка" wants the links page, its "Анонс" is best left
// empty, and its "Подпись" wants the owner's name, which no rule knows.
constexpr const char* kScriptForm =
    "<html><head><meta charset='utf-8'><title>Добавить</title></head><body>"
    "<form action='/submit.php' method='post'><input type='hidden' name='sid' value='%SID%'>"
    "<p>Ссылка: <input name='link' size='40'></p>"
    "<p>Название: <input name='name' size='40'></p>"
    "<p>Анонс: <input name='text1' size='40'></p>"
    "<p>Подпись: <input name='sign' size='20'></p>"
    "<p><input type='submit' value='Отправить'></p></form></body></html>";

std::string ScriptForm(const std::string& sid) {
  std::string html = kScriptForm;
  html.replace(html.find("%SID%"), 5, sid);
  return html;
}

void Focus(TForm1& form, const std::string& name) {
  gtk_widget_grab_focus(GTK_WIDGET(form.CppWebBrowser1->View()));
  Evaluate(form.CppWebBrowser1->View(), "(() => { const e = document.querySelector('[name=" + name +
                                            "]'); e.focus(); e.select(); return true; })()");
}

TEST_F(FormFillWindow, ACorrectionOnOneSiteFillsTheSameFormRightOnAnotherUntilForgotten) {
  HttpServer other;
  server.Page("/add.php", ScriptForm("a1"));
  other.Page("/add.php", ScriptForm("b2"));
  Open({server.Url("/add.php"), other.Url("/add.php")});
  const std::string links = "http://toys-workshop.test/partners.html";

  form->BitBtn3.clicked();
  ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, server.Url("/add.php")); }));
  form->BitBtn20.clicked();
  ASSERT_TRUE(PumpUntil([&] { return Status() == "Заполнено полей: 3"; })) << Status();
  auto values = Values(*form);
  ASSERT_EQ(values["link"], "http://toys-workshop.test/");
  ASSERT_EQ(values["text1"], "Игрушки из дерева.");
  ASSERT_EQ(values["sign"], "");

  // The user mends the fill with real keys: the links page pasted over the address, the
  // announcement emptied, the owner's name pasted into the empty signature.
  // The status bar tells the last lesson, with what was learned.
  const std::string learned =
      "Запомнено: поле «Подпись» — «Имя» для форм этого вида на всех сайтах";
  form->QuickCopyButtonOf(ProfileField::PPage).clicked();
  Focus(*form, "link");
  tarvik::test::SendKey(form->BitBtn3, GDK_KEY_v, GDK_CONTROL_MASK);
  ASSERT_TRUE(PumpUntil([&] { return Values(*form)["link"] == links; }));
  Focus(*form, "text1");
  tarvik::test::SendKey(form->BitBtn3, GDK_KEY_BackSpace);
  ASSERT_TRUE(PumpUntil([&] { return Values(*form)["text1"].empty(); }));
  form->QuickCopyButtonOf(ProfileField::PVName).clicked();
  Focus(*form, "sign");
  tarvik::test::SendKey(form->BitBtn3, GDK_KEY_v, GDK_CONTROL_MASK);
  ASSERT_TRUE(PumpUntil([&] { return Values(*form)["sign"] == "Пётр"; }));

  tarvik::FillCorrections kept;
  const std::string file = kept.File();
  auto read = [&] {
    tarvik::GCharPtr text;
    gchar* raw = nullptr;
    if (g_file_get_contents(file.c_str(), &raw, nullptr, nullptr)) text.reset(raw);
    return text ? std::string(text.get()) : std::string();
  };
  ASSERT_TRUE(PumpUntil([&] {
    const std::string text = read();
    return text.find("=PPage") != std::string::npos && text.find("=PVName") != std::string::npos &&
           text.find("text1=-") != std::string::npos;
  })) << read();
  EXPECT_EQ(Status(), learned);
  // Field names only: no text of the profile, no host.
  const std::string text = read();
  for (const char* secret : {"toys-workshop", "Пётр", "Игрушки", "Kl3n", "127.0.0.1"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << text;
  }

  // The same form on another site (another port, another hidden token) fills as taught.
  NextSite();
  ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, other.Url("/add.php")); }));
  form->BitBtn20.clicked();
  ASSERT_TRUE(PumpUntil([&] { return Status() == "Заполнено полей: 3"; })) << Status();
  values = Values(*form);
  EXPECT_EQ(values["link"], links);
  EXPECT_EQ(values["name"], "Мастерская деревянных игрушек");
  EXPECT_EQ(values["text1"], "");
  EXPECT_EQ(values["sign"], "Пётр");

  // Forgotten by its button, reached by the arrow key from the band's fill controls: the next
  // fill of a fresh page goes by the rules again.
  form->CheckBox1.grab_focus();
  tarvik::test::SendKey(form->CheckBox1, GDK_KEY_Right);
  ASSERT_TRUE(form->forgetCorrections.has_focus());
  tarvik::test::SendKey(form->forgetCorrections, GDK_KEY_space);
  ASSERT_TRUE(PumpUntil([&] { return Status() == "Исправления для форм этой страницы забыты"; }))
      << Status();
  EXPECT_EQ(read().find("=PPage"), std::string::npos) << read();
  form->forgetCorrections.clicked();
  ASSERT_TRUE(PumpUntil([&] { return Status() == "Для форм этой страницы исправлений нет"; }))
      << Status();
  form->Navigation().NavigateAll();
  ASSERT_TRUE(PumpUntil(
      [&] { return PageComplete(*form, other.Url("/add.php")) && Values(*form)["link"].empty(); }));
  form->BitBtn20.clicked();
  ASSERT_TRUE(PumpUntil([&] { return Status() == "Заполнено полей: 3"; })) << Status();
  values = Values(*form);
  EXPECT_EQ(values["link"], "http://toys-workshop.test/");
  EXPECT_EQ(values["text1"], "Игрушки из дерева.");
  EXPECT_EQ(values["sign"], "");
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(FormFillWindow, TheCategoryListGetsTheProfilesOptionTintedAndCountedUnlessTheUserChose) {
  const std::string page =
      "<html><head><meta charset='utf-8'></head><body><form action='/add'>"
      "<p>Название сайта: <input name='title'></p>"
      "<p>Рубрика: <select name='rubric'><option value=''>— выберите —</option>"
      "<option>Авто</option><option>Игрушки и подарки</option><option>Финансы</option>"
      "</select></p></form></body></html>";
  server.Page("/one", page);
  server.Page("/two", page);
  Open({server.Url("/one"), server.Url("/two")});
  auto view = [&] { return form->CppWebBrowser1->View(); };

  form->BitBtn3.clicked();
  ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, server.Url("/one")); }));
  form->BitBtn20.clicked();
  ASSERT_TRUE(PumpUntil([&] { return Status() == "Заполнено полей: 2"; })) << Status();
  EXPECT_EQ(Evaluate(view(), "document.querySelector('[name=rubric]').value"), "Игрушки и подарки");
  EXPECT_EQ(Evaluate(view(),
                     "getComputedStyle(document.querySelector('[name=rubric]'))"
                     ".backgroundColor"),
            "rgb(255, 246, 191)");
  form->BitBtn20.clicked();
  ASSERT_TRUE(PumpUntil([&] { return Status() == "Заполнено полей: 0"; })) << Status();

  // On the next site the user picks a rubric with the keyboard before the fill: it stays.
  NextSite();
  ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, server.Url("/two")); }));
  gtk_widget_grab_focus(GTK_WIDGET(view()));
  Evaluate(view(), "document.querySelector('[name=rubric]').focus(), true");
  tarvik::test::SendKey(form->BitBtn3, GDK_KEY_Down);
  ASSERT_TRUE(PumpUntil(
      [&] { return Evaluate(view(), "document.querySelector('[name=rubric]').value") == "Авто"; }));
  form->BitBtn20.clicked();
  ASSERT_TRUE(PumpUntil([&] { return Status() == "Заполнено полей: 1"; })) << Status();
  EXPECT_EQ(Evaluate(view(), "document.querySelector('[name=rubric]').value"), "Авто");
  EXPECT_EQ(Values(*form)["title"], "Мастерская деревянных игрушек");
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace

// The corrections file as it stands, empty when there is none.
std::string Lessons() {
  const std::string file = tarvik::FillCorrections().File();
  gchar* raw = nullptr;
  if (!g_file_get_contents(file.c_str(), &raw, nullptr, nullptr)) return std::string();
  const tarvik::GCharPtr text(raw);
  return text.get();
}

// After the fill the page moves the e-mail into the title by execCommand (trusted input events
// without a key), empties the e-mail box the same way, and writes the links page into the
// announcement with a synthetic input event.
constexpr const char* kMovingForm =
    "<html><head><meta charset='utf-8'><title>Добавить</title></head><body>"
    "<form action='/add-site.php' method='post'>"
    "<p>Название: <input name='title' size='40'></p>"
    "<p>E-mail: <input name='email' size='40'></p>"
    "<p>Анонс: <input name='text1' size='40'></p>"
    "<p>Подпись: <input name='sign' size='20'></p></form>"
    "<script>"
    "let moved = false;"
    "document.addEventListener('input', () => {"
    "  if (moved) return;"
    "  moved = true;"
    "  setTimeout(() => {"
    "    const f = document.forms[0];"
    "    f.title.focus(); f.title.select();"
    "    document.execCommand('insertText', false, f.email.value);"
    "    f.email.focus(); f.email.select();"
    "    document.execCommand('delete');"
    "    f.text1.value = 'http://toys-workshop.test/partners.html';"
    "    f.text1.dispatchEvent(new InputEvent('input',"
    "        {bubbles: true, inputType: 'insertText', data: 'l'}));"
    "    f.text1.dispatchEvent(new Event('change', {bubbles: true}));"
    "    f.email.blur();"
    "    document.title = 'moved';"
    "  }, 50);"
    "});"
    "</script></body></html>";

TEST_F(FormFillWindow, WhatThePageChangesByItselfTeachesNothingWhatTheUserPastesDoes) {
  server.Page("/add.php", kMovingForm);
  Open({server.Url("/add.php")});
  form->BitBtn3.clicked();
  ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, server.Url("/add.php")); }));
  form->BitBtn20.clicked();
  ASSERT_TRUE(PumpUntil([&] { return Status() == "Заполнено полей: 3"; })) << Status();
  ASSERT_TRUE(PumpUntil([&] {
    auto values = Values(*form);
    return values["title"] == "petr@toys-workshop.test" && values["email"].empty() &&
           values["text1"] == "http://toys-workshop.test/partners.html";
  })) << Values(*form)["title"];

  // The user's own paste into the signature is learned; the script's changes, told before it,
  // are not.
  form->QuickCopyButtonOf(ProfileField::PVName).clicked();
  Focus(*form, "sign");
  tarvik::test::SendKey(form->BitBtn3, GDK_KEY_v, GDK_CONTROL_MASK);
  ASSERT_TRUE(PumpUntil([&] { return Lessons().find("sign=PVName") != std::string::npos; }))
      << Lessons();
  EXPECT_EQ(Status(), "Запомнено: поле «Подпись» — «Имя» для форм этого вида на всех сайтах");
  for (const char* box : {"title=", "email=", "text1="}) {
    EXPECT_EQ(Lessons().find(box), std::string::npos) << box << " in " << Lessons();
  }
  EXPECT_TRUE(boxes.Boxes().empty());
}

// A directory script's form that asks for the owner's name in one box.
constexpr const char* kNameForm =
    "<html><head><meta charset='utf-8'><title>Отзыв</title></head><body>"
    "<form action='/review.php' method='post'>"
    "<p>Ваш сайт: <input name='site' size='40'></p>"
    "<p>Ваше имя: <input name='author' size='30'></p></form></body></html>";

void ToTheEnd(TForm1& form, const std::string& name) {
  gtk_widget_grab_focus(GTK_WIDGET(form.CppWebBrowser1->View()));
  Evaluate(form.CppWebBrowser1->View(),
           "(() => { const e = document.querySelector('[name=" + name +
               "]'); e.focus(); e.setSelectionRange(e.value.length, e.value.length); "
               "return true; })()");
}

TEST_F(FormFillWindow, AFilledNameExtendedByHandTeachesTheFullNameAndItsUndoForgetsThatLesson) {
  HttpServer second, third;
  for (HttpServer* site : {&server, &second, &third}) site->Page("/review.php", kNameForm);
  Open({server.Url("/review.php"), second.Url("/review.php"), third.Url("/review.php")});
  const std::string taught =
      "Запомнено: поле «Ваше имя» — «Имя Фамилия» для форм этого вида на всех сайтах";
  // The owner's name gets the surname: a space typed with a real key, the surname pasted.
  auto extend = [&] {
    ASSERT_EQ(Values(*form)["author"], "Пётр");
    ToTheEnd(*form, "author");
    tarvik::test::SendKey(form->BitBtn3, GDK_KEY_space);
    form->QuickCopyButtonOf(ProfileField::PVSName).clicked();
    ToTheEnd(*form, "author");
    tarvik::test::SendKey(form->BitBtn3, GDK_KEY_v, GDK_CONTROL_MASK);
    ASSERT_TRUE(PumpUntil([&] { return Status() == taught; })) << Status();
    EXPECT_NE(Lessons().find("author=PVName+PVSName"), std::string::npos) << Lessons();
    EXPECT_TRUE(form->undoLesson.get_visible());
    EXPECT_EQ(form->undoLesson.get_accessible()->get_name(),
              "Отменить: поле «Ваше имя» — «Имя Фамилия»");
  };
  auto fill = [&](HttpServer& site) {
    ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, site.Url("/review.php")); }));
    form->BitBtn20.clicked();
    ASSERT_TRUE(PumpUntil([&] { return Status() == "Заполнено полей: 2"; })) << Status();
  };

  form->BitBtn3.clicked();
  fill(server);
  extend();

  // «Отменить», from the keyboard: that lesson goes, the next site fills by the rules again.
  form->undoLesson.grab_focus();
  ASSERT_TRUE(form->undoLesson.has_focus());
  tarvik::test::SendKey(form->undoLesson, GDK_KEY_space);
  EXPECT_EQ(Status(), "Отменено: поле «Ваше имя» заполняется, как до этого урока");
  EXPECT_FALSE(form->undoLesson.get_visible());
  EXPECT_EQ(Lessons().find("author="), std::string::npos) << Lessons();
  NextSite();
  fill(second);

  // Taught again, the form of that kind on the next site gets the full name.
  extend();
  NextSite();
  fill(third);
  EXPECT_EQ(Values(*form)["author"], "Пётр Смирнов");
  EXPECT_FALSE(form->undoLesson.get_visible());
  EXPECT_TRUE(boxes.Boxes().empty());
}
