// The account used at a catalogue, through the real window: the walk opens a loopback catalogue
// with a registration form, the form is sent with another login and password than the profile's,
// the login and e-mail are kept with the record and the password in the keyring (in no file of
// the data folder), an earlier record's deletion keeps them with their record, the next visit
// fills them, the grid's context menu copies them, and the dialog changes them.
#include <glib.h>
#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/clipboard.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/AccountControls.h"
#include "app/AccountDialog.h"
#include "app/CatalogueEditing.h"
#include "app/Unit1.h"
#include "browser/Unit2.h"
#include "catalogue/CatalogueAccounts.h"
#include "tests/app/PageAccess.h"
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

// Writes the catalogue the way the data folder holds it: six column files, each with a header
// line, then one line per URL, then an empty line, all converted by AnsiCodec and ended by CRLF.
// count.rtf gets the number of records. Records are numbered from 1, typed "каталог" and have
// empty notes, date and answer. For example, two URLs give index.rtf the lines "№", "1", "2" and
// an empty line, and give count.rtf "2".
void WriteCatalogue(const TempDir& dir, const std::vector<std::string>& urls) {
  std::vector<std::string> columns[6] = {{"№"},       {"Адрес (URL)"},      {"Тип"},
                                         {"Заметки"}, {"Дата регистрации"}, {"Ссылку поставили?"}};
  for (std::size_t i = 0; i < urls.size(); ++i) {
    columns[0].push_back(std::to_string(i + 1));
    columns[1].push_back(urls[i]);
    columns[2].push_back("каталог");
    for (int c = 3; c < 6; ++c) columns[c].push_back("");
  }
  // files[c] is written from columns[c], so the two arrays must list the columns in the same
  // order.
  const char* files[6] = {"index.rtf", "url.rtf", "type.rtf", "zamet.rtf", "date.rtf", "otvet.rtf"};
  for (int c = 0; c < 6; ++c) {
    std::string out;
    for (const auto& line : columns[c]) out += tarvik::AnsiCodec::FromUtf8(line) + "\r\n";
    dir.Write(files[c], out + "\r\n");
  }
  dir.Write("count.rtf", std::to_string(urls.size()) + "\r\n");
}

// Runs the script in the view, then pumps the main loop until the callback has set done, and
// returns the result as text. The result lives on this stack frame, and the callback writes to it
// through the data pointer, so the pump has to wait for done before the frame is left.
std::string Evaluate(WebKitWebView* view, const std::string& script) {
  struct Result {
    bool done = false;
    std::string text;
  } r;
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), -1, "tarvik-test", nullptr, nullptr,
      [](GObject* v, GAsyncResult* result, gpointer data) {
        auto* r = static_cast<Result*>(data);
        GError* raw = nullptr;
        tarvik::GObjectPtr<JSCValue> value(
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(v), result, &raw));
        tarvik::GErrorPtr error(raw);
        // A failed script gives a null value and leaves text empty, as an undefined result does. A
        // caller therefore sees "" in both cases, the same as for an empty string.
        if (value && !jsc_value_is_undefined(value.get())) {
          tarvik::GCharPtr text(jsc_value_to_string(value.get()));
          r->text = text.get();
        }
        // done is set on every path, so the pump ends whether or not the script succeeded.
        r->done = true;
      },
      &r);
  PumpUntil([&] { return r.done; });
  return r.text;
}

// Reads the value of the first element whose name attribute is `name` in the walk's view. The name
// goes into the selector unquoted, so it must be a plain identifier such as "pw2". If nothing
// matches, the script throws and the result is "".
std::string Value(TForm1& form, const std::string& name) {
  return Evaluate(InView(form).CppWebBrowser1->View(),
                  "document.querySelector('[name=" + name + "]').value");
}

// Besides the browser having settled on `uri`, the document must report readyState "complete", so
// the form's fields exist before a test reads or fills them.
bool PageComplete(TForm1& form, const std::string& uri) {
  return tarvik::test::Settled(*InView(form).CppWebBrowser1, uri) &&
         Evaluate(InView(form).CppWebBrowser1->View(), "document.readyState") == "complete";
}

// Whether any file under `dir` holds `text`.
bool AnyFileHolds(const std::string& dir, const std::string& text) {
  // Searches the raw bytes of every regular file, subfolders included. The match is byte for byte,
  // which is enough for the test's ASCII password.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (bytes.str().find(text) != std::string::npos) return true;
  }
  return false;
}

// The registration page. Value and the scripts read its fields by the names user, mail, pw and
// pw2, and the page posts to /joined.
const char kJoin[] =
    "<html><head><meta charset='utf-8'><title>Регистрация</title></head><body>"
    "<h1>Регистрация в каталоге</h1>"
    "<form method='post' action='/joined'>"
    "<p><label for='u'>Логин</label> <input id='u' name='user'></p>"
    "<p><label for='m'>E-mail</label> <input id='m' name='mail' type='email'></p>"
    "<p><label for='p1'>Пароль</label> <input id='p1' name='pw' type='password'></p>"
    "<p><label for='p2'>Пароль ещё раз</label> <input id='p2' name='pw2' type='password'></p>"
    "<p><button type='submit'>Зарегистрироваться</button></p></form></body></html>";

// The password typed on the page in place of the profile's. The test looks for it in the keyring,
// and makes sure that no file in the data folder holds it.
const std::string kOwnPassword = "Drugoj-Parol-9";

// Members are destroyed in reverse order, so dialog and form go before boxes, dir and server: the
// window is closed while its folder and the pages it shows still exist.
class AccountWindow : public ::testing::Test {
 protected:
  AccountWindow() {
    server.Page("/first", "<html><body><p>Первый каталог</p></body></html>");
    server.Page("/join", kJoin);
    server.Page("/joined", "<html><body><p>Спасибо, вы зарегистрированы</p></body></html>");
  }
  // Makes the window on the folder. The dialog gets a handler that fails the test on any message
  // it would show. The window then switches to its third page and fills the profile's e-mail,
  // login and password, which the page fill uses later.
  void Open() {
    form = std::make_unique<TForm1>(dir.Path());
    dialog = std::make_unique<TForm2>(*form,
                                      [](const std::string& message) { ADD_FAILURE() << message; });
    form->SetForm2(*dialog);
    tarvik::test::ShowAndWait(*form);
    InView(*form).PageControl1.set_current_page(2);
    form->View().ProfileTab().Field(ProfileField::PMail).set_text("petr@toys-workshop.test");
    form->View().ProfileTab().Field(ProfileField::PLogin).set_text("petr_toys");
    form->View().ProfileTab().Field(ProfileField::PPassword).set_text("Kl3n-Lipa-77");
  }
  // The dialog was built with a reference to the window, so it is reset first and never outlives
  // it.
  void Close() {
    dialog.reset();
    form.reset();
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
    OnBrowser(*form).BitBtn3.clicked();
    answer.disconnect();
  }
  std::string Status() { return tarvik::test::StatusText(OnBrowser(*form).StatusBar1); }
  // Shows the catalogue page, puts the cursor on row 0 and emits "popup-menu" on the grid, as the
  // menu key would. The account items then describe that record.
  void OpenMenuOnFirstRecord() {
    InView(*form).PageControl1.set_current_page(0);
    OnCatalogue(*form).base.set_cursor(Gtk::TreeModel::Path("0"));
    gboolean handled = FALSE;
    g_signal_emit_by_name(OnCatalogue(*form).base.gobj(), "popup-menu", &handled);
  }
  std::string Clipboard() { return Gtk::Clipboard::get()->wait_for_text(); }

  HttpServer server;
  TempDir dir;
  MessageBoxWatcher boxes;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TForm2> dialog;
};

// Two records: /first is record 1 and the registration page is record 2.
TEST_F(AccountWindow, ASentFormsAccountIsKeptFilledOnTheNextVisitCopiedAndChanged) {
  WriteCatalogue(dir, {server.Url("/first"), server.Url("/join")});
  Open();
  OnBrowser(*form).BitBtn3.clicked();  // the walk's first site
  ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, server.Url("/first")); }));
  NextSite();  // the catalogue with the registration form
  ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, server.Url("/join")); }));
  // BitBtn20 fills the page from the profile. The wait on pw2 holding the profile's password shows
  // that the second password field was filled too.
  OnBrowser(*form).BitBtn20.clicked();
  ASSERT_TRUE(PumpUntil([&] { return Value(*form, "pw2") == "Kl3n-Lipa-77"; }));
  EXPECT_EQ(Value(*form, "user"), "petr_toys");
  // The login was taken and the catalogue wanted another password: the user types others.
  Evaluate(InView(*form).CppWebBrowser1->View(),
           "document.querySelector('[name=user]').value = 'petr_toys2';"
           "for (const p of document.querySelectorAll('[type=password]')) p.value = '" +
               kOwnPassword + "';");
  // A submit event the page makes up itself sends nothing and keeps nothing.
  Evaluate(InView(*form).CppWebBrowser1->View(),
           "document.forms[0].dispatchEvent(new Event('submit', {cancelable: true}))");
  // requestSubmit goes through the page's real submit, and the account is expected to be kept from
  // it. The accounts file appearing is the sign that this happened.
  Evaluate(InView(*form).CppWebBrowser1->View(), "document.forms[0].requestSubmit()");
  ASSERT_TRUE(PumpUntil([&] { return dir.Exists(tarvik::CatalogueAccounts::kFileName); }));
  // The account is stored under record 2's id, not under its row number, which is why it survives
  // the deletion below.
  const tarvik::RecordId id = form->View().Base().IdOf(2);
  // Each line holds the id, the login, the e-mail and a last field. That field is "own" here,
  // where the page's password differs from the profile's. It is empty once the password is the
  // profile's again.
  EXPECT_EQ(dir.Read(tarvik::CatalogueAccounts::kFileName),
            std::to_string(id) + "\tpetr_toys2\tpetr@toys-workshop.test\town\n");
  EXPECT_EQ(form->View().Project().Passwords().LookupRecord(id),
            std::optional<Glib::ustring>(kOwnPassword));
  // The post still reaches /joined. Only after that is the folder searched, so nothing written at
  // the end of the send is missed.
  ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, server.Url("/joined")); }));
  EXPECT_FALSE(AnyFileHolds(dir.Path(), kOwnPassword));

  // The first record goes: the account stays with its record, now number 1.
  form->View().Project().Edits().Delete({1});
  ASSERT_EQ(form->View().Base().IdOf(1), id);
  Close();

  // The next visit, in a new run: the record's own login and password are filled.
  Open();
  OnBrowser(*form).BitBtn3.clicked();
  ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, server.Url("/join")); }));
  OnBrowser(*form).BitBtn20.clicked();
  // The wait is now for the record's own password, not the profile's. Status() adds the browser's
  // status line to a failure message.
  ASSERT_TRUE(PumpUntil([&] { return Value(*form, "pw2") == kOwnPassword; })) << Status();
  EXPECT_EQ(Value(*form, "user"), "petr_toys2");
  EXPECT_EQ(Value(*form, "pw"), kOwnPassword);
  EXPECT_EQ(Value(*form, "mail"), "petr@toys-workshop.test");

  // The context menu shows the login and a masked password, and copies them.
  OpenMenuOnFirstRecord();
  tarvik::AccountControls& accounts = form->View().Accounts();
  ASSERT_TRUE(accounts.loginItem.get_visible());
  // A single underscore in a menu label is a mnemonic, so the login's underscore shows up doubled.
  // Here the mask is six dots, although the password has 14 characters.
  EXPECT_EQ(accounts.loginItem.get_label(), "Копировать ло_гин каталога: petr__toys2");
  EXPECT_EQ(accounts.passwordItem.get_label(), "Копировать _пароль каталога: ••••••");
  EXPECT_TRUE(accounts.passwordItem.get_sensitive());
  EXPECT_EQ(accounts.changeItem.get_accessible()->get_name(), "Другой логин для этого каталога");
  accounts.loginItem.activate();
  EXPECT_EQ(Clipboard(), "petr_toys2");
  accounts.passwordItem.activate();
  EXPECT_EQ(Clipboard(), kOwnPassword);
  EXPECT_EQ(form->View().Editing().editStatus.get_text(),
            "Пароль скопирован, буфер очистится через 30 с");
  // The menu is closed before the change item opens its dialog.
  form->View().Editing().menu.popdown();

  // «Другой логин…»: another login, and the profile's password again (an empty box).
  auto answer = Glib::signal_timeout().connect(
      [&] {
        tarvik::AccountDialog* d = form->View().Accounts().Dialog();
        if (!d || !d->get_mapped()) return true;
        EXPECT_EQ(d->Login(), "petr_toys2");
        EXPECT_EQ(d->Password(), kOwnPassword);
        EXPECT_FALSE(d->accountPassword.get_visibility());
        EXPECT_EQ(d->get_focus(), &d->accountLogin);
        d->accountLogin.set_text("petr_new");
        d->accountPassword.set_text("");
        d->saveButton->clicked();
        return false;
      },
      50);
  accounts.changeItem.activate();
  // activate runs the dialog, and the status line confirms the save for record 1 before the file
  // is read.
  ASSERT_TRUE(PumpUntil([&] {
    return form->View().Editing().editStatus.get_text() == "Запись 1: логин каталога сохранён";
  }));
  answer.disconnect();
  // With the password left empty, the last field is cleared and the keyring holds nothing for the
  // record.
  EXPECT_EQ(dir.Read(tarvik::CatalogueAccounts::kFileName),
            std::to_string(id) + "\tpetr_new\tpetr@toys-workshop.test\t\n");
  EXPECT_EQ(form->View().Project().Passwords().LookupRecord(id), std::nullopt);
  OpenMenuOnFirstRecord();
  // Nothing is left to copy, so the password item only says the profile's password applies, and it
  // is insensitive.
  EXPECT_EQ(accounts.passwordItem.get_label(), "Пароль каталога: как в профиле");
  EXPECT_FALSE(accounts.passwordItem.get_sensitive());
  form->View().Editing().menu.popdown();
  EXPECT_TRUE(boxes.Boxes().empty());
}

// The profile's own password sent again puts nothing into the keyring; a form of another site
// keeps nothing for the walk's record.
TEST_F(AccountWindow, TheProfilesPasswordAndAnotherSitesFormKeepNoPassword) {
  // A second server on its own port stands for another site with the same registration form.
  HttpServer other;
  other.Page("/join", kJoin);
  other.Page("/joined", "<html><body><p>Готово</p></body></html>");
  WriteCatalogue(dir, {server.Url("/join")});
  Open();
  OnBrowser(*form).BitBtn3.clicked();
  ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, server.Url("/join")); }));
  OnBrowser(*form).BitBtn20.clicked();
  ASSERT_TRUE(PumpUntil([&] { return Value(*form, "pw2") == "Kl3n-Lipa-77"; }));
  // Sent unchanged, the form carries the profile's own password. The line keeps an empty last
  // field and the keyring gets no entry.
  Evaluate(InView(*form).CppWebBrowser1->View(), "document.forms[0].requestSubmit()");
  ASSERT_TRUE(PumpUntil([&] { return dir.Exists(tarvik::CatalogueAccounts::kFileName); }));
  const tarvik::RecordId id = form->View().Base().IdOf(1);
  EXPECT_EQ(dir.Read(tarvik::CatalogueAccounts::kFileName),
            std::to_string(id) + "\tpetr_toys\tpetr@toys-workshop.test\t\n");
  EXPECT_EQ(form->View().Project().Passwords().LookupRecord(id), std::nullopt);

  // Navigates the view to the other site through the address box, outside the walk.
  OnBrowser(*form).CBURL.get_entry()->set_text(other.Url("/join"));
  form->View().Navigation().NavigateAll();
  ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, other.Url("/join")); }));
  Evaluate(InView(*form).CppWebBrowser1->View(),
           "document.querySelector('[name=user]').value = 'someone';"
           "document.querySelector('[name=pw]').value = 'x';"
           "document.forms[0].requestSubmit()");
  ASSERT_TRUE(PumpUntil([&] { return PageComplete(*form, other.Url("/joined")); }));
  // Sending the other site's form with another login left the record's line as it was.
  EXPECT_EQ(dir.Read(tarvik::CatalogueAccounts::kFileName),
            std::to_string(id) + "\tpetr_toys\tpetr@toys-workshop.test\t\n");
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
