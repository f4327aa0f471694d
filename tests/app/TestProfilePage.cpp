// The profile through the real window: files written by other programs are shown, Save and a new
// start give every field back, the password lives in the keyring only, and Ctrl+1 reaches the X
// clipboard that other programs read.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <glib.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/Unit1.h"
#include "profile/PasswordStore.h"
#include "tests/app/PageAccess.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/FakeSecretService.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"

using tarvik::ProfileField;
using tarvik::test::MessageBoxWatcher;
using tarvik::test::OpenWindow;
using tarvik::test::PumpUntil;
using tarvik::test::TempDir;

namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(TARVIK_TEST_DATA) + "/profile/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// What another program reads from the X clipboard. This process owns the clipboard, so its main
// loop has to run while xclip asks for the text.
std::string XClipboard(const TempDir& dir) {
  const std::string out = dir.File("xclip.out");
  std::string command = "xclip -o -selection clipboard > '" + out + "' 2>/dev/null";
  const gchar* argv[] = {"sh", "-c", command.c_str(), nullptr};
  GPid pid = 0;
  if (!g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr,
                     GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr,
                     &pid, nullptr)) {
    return {};
  }
  int status = 0;
  PumpUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 10000);
  g_spawn_close_pid(pid);
  return dir.Exists("xclip.out") ? dir.Read("xclip.out") : std::string();
}

TEST(ProfilePage, ShowsOtherProgramsFilesAndSaveAndRestartGiveEveryFieldBack) {
  TempDir dir;
  struct File {
    ProfileField field;
    const char* fixture;
    std::string shown;
  };
  const File files[] = {
      {ProfileField::PURL, "plain_utf8.txt", "Первая строка"},
      {ProfileField::PName, "word_cp1251.rtf", "Мой сайт – лучший каталог “Мира” (C:\\path\\ {x})"},
      {ProfileField::PDescription, "wordpad_uc1.rtf", "Привет αβ 😀 日本 café"},
      {ProfileField::PsmallDiscription, "textedit.rtf", "Привет, TextEdit “quoted”"},
      {ProfileField::Pkeywords, "libreoffice.rtf", "Русский 汉字 and a footnote end"},
      {ProfileField::Pkeywords2, "several_paragraphs.rtf", "First"},
      {ProfileField::PVName, "abiword.rtf", "Аби Ворд"},
      {ProfileField::PVSName, "pandoc.rtf", "Pandoc emphasis — Привет code"},
      {ProfileField::PMail, "field.rtf", "See example.org and 1 here"},
      {ProfileField::PLogin, "table.rtf", "Cell one"},
      {ProfileField::PPage, "plain_cp1251.txt", "Первая строка"},
  };
  for (const auto& f : files) dir.Write(tarvik::InfoOf(f.field).file, Fixture(f.fixture));
  const std::string password = "pa{ss}\\wörd-7Q";
  dir.Write("project/password.rtf", "{\\rtf1\\ansi pa\\{ss\\}\\\\w\\u246?rd-7Q\\par}");
  tarvik::PasswordStore(dir.Path()).Clear();

  MessageBoxWatcher boxes;
  {
    auto form = OpenWindow(dir);
    for (const auto& f : files)
      EXPECT_EQ(form->View().ProfileTab().Field(f.field).get_text(), f.shown) << f.fixture;
    EXPECT_EQ(OnProfile(*form).PPassword.get_text(), password);
    EXPECT_FALSE(OnProfile(*form).PPassword.get_visibility());

    InView(*form).PageControl1.set_current_page(1);
    OnProfile(*form).PMail.set_text("owner@my.site");  // edited, then saved with Enter
    OnProfile(*form).PMail.grab_focus();
    tarvik::test::SendKey(OnProfile(*form).PMail, GDK_KEY_Return);
    ASSERT_TRUE(PumpUntil([&] { return !form->View().Profile().PasswordSaving(); }));

    // Ctrl+1 from the browser page: other programs see the project URL on the clipboard.
    InView(*form).PageControl1.set_current_page(2);
    tarvik::test::SendKey(*form, GDK_KEY_1, GDK_CONTROL_MASK);
    EXPECT_EQ(XClipboard(dir), "Первая строка");
  }
  EXPECT_TRUE(boxes.Boxes().empty());

  // The password went to the keyring; no file of the profile holds it any more.
  EXPECT_FALSE(dir.Exists("project/password.rtf"));
  for (const auto& info : tarvik::ProfileFields()) {
    if (info.field == ProfileField::PPassword) continue;
    const std::string bytes = dir.Read(info.file);
    // Its tail is the same whether written plain or RTF-escaped.
    EXPECT_EQ(bytes.find("rd-7Q"), std::string::npos) << info.file;
  }

  auto again = OpenWindow(dir);
  for (const auto& f : files) {
    const std::string expected = f.field == ProfileField::PMail ? "owner@my.site" : f.shown;
    EXPECT_EQ(again->View().ProfileTab().Field(f.field).get_text(), expected) << f.fixture;
  }
  EXPECT_EQ(OnProfile(*again).PPassword.get_text(), password);
  EXPECT_TRUE(boxes.Boxes().empty());
  tarvik::PasswordStore(dir.Path()).Clear();
}

// The two boxes with a limit: while one has the focus the page counts what is left, and a paste
// or a key cut to the limit is said in the page's own status line, as are a save and its failure.
TEST(ProfilePage, LimitedBoxesCountWhatIsLeftAndTheStatusLineSaysWhatWasCut) {
  TempDir dir;
  dir.Write("project/.keep", "");
  tarvik::PasswordStore(dir.Path()).Clear();
  MessageBoxWatcher boxes;
  auto form = OpenWindow(dir);
  InView(*form).PageControl1.set_current_page(tarvik::ProjectView::kProfilePage);
  ASSERT_TRUE(PumpUntil([&] { return OnProfile(*form).PDescription.get_mapped(); }));
  const auto left = [](int n, int max) {
    return "Осталось символов: " + std::to_string(n) + " из " + std::to_string(max);
  };
  struct Case {
    Gtk::Entry* box;
    int max;
    const char* name;
  };
  const Case cases[] = {{&OnProfile(*form).PDescription, 255, "Описание"},
                        {&OnProfile(*form).PsmallDiscription, 155, "Маленькое описание"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string limit = std::string("Поле «") + c.name + "» вмещает не больше " +
                              std::to_string(c.max) + " символов";
    c.box->grab_focus();
    tarvik::test::PumpPending();
    EXPECT_EQ(OnProfile(*form).lengthLeft.get_text(), left(c.max, c.max));
    for (int i = 0; i < 3; ++i) tarvik::test::SendKey(*c.box, GDK_KEY_a);
    EXPECT_EQ(OnProfile(*form).lengthLeft.get_text(), left(c.max - 3, c.max));

    // 300 characters of two bytes each: what fits goes in, counted in characters.
    std::string paste;
    for (int i = 0; i < 300; ++i) paste += "ж";
    tarvik::test::SetClipboard(paste);
    tarvik::test::SendKey(*c.box, GDK_KEY_v, GDK_CONTROL_MASK);
    ASSERT_TRUE(PumpUntil([&] { return c.box->get_text().length() > 3; }));
    EXPECT_EQ(c.box->get_text().length(), static_cast<std::size_t>(c.max));
    EXPECT_EQ(OnProfile(*form).profileStatus.get_text(),
              limit + ": вставлено " + std::to_string(c.max - 3) + " из 300");
    EXPECT_EQ(OnProfile(*form).lengthLeft.get_text(), left(0, c.max));
    // A key with no room left.
    tarvik::test::SendKey(*c.box, GDK_KEY_b);
    EXPECT_EQ(c.box->get_text().length(), static_cast<std::size_t>(c.max));
    EXPECT_EQ(OnProfile(*form).profileStatus.get_text(), limit + ": ничего не добавлено");
  }
  // A box without a limit has no count.
  OnProfile(*form).PName.grab_focus();
  tarvik::test::PumpPending();
  EXPECT_EQ(OnProfile(*form).lengthLeft.get_text(), "");

  OnProfile(*form).BitBtn2.clicked();
  ASSERT_TRUE(PumpUntil([&] { return !form->View().Profile().PasswordSaving(); }));
  EXPECT_EQ(OnProfile(*form).profileStatus.get_text(), "Профиль сохранён");
  EXPECT_TRUE(boxes.Boxes().empty());

  // A file of the profile that cannot be replaced: the page says the profile was not saved, as
  // the failure's box does.
  const std::string blocked = dir.File(tarvik::InfoOf(ProfileField::PDescription).file);
  ASSERT_EQ(::remove(blocked.c_str()), 0);
  ASSERT_EQ(g_mkdir_with_parents((blocked + "/inside").c_str(), 0700), 0);
  OnProfile(*form).BitBtn2.clicked();
  ASSERT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); }));
  const std::string said = OnProfile(*form).profileStatus.get_text();
  EXPECT_EQ(said.rfind("Профиль не сохранён: ", 0), 0u) << said;
  EXPECT_NE(said.find(boxes.Texts()[0]), std::string::npos) << said << "\n" << boxes.Texts()[0];
  tarvik::PasswordStore(dir.Path()).Clear();
}

// A keyring that fails: the password field says so and takes no typing, Save keeps the stored
// password and its old file, and going to the field asks the keyring again.
TEST(ProfilePage, PasswordFieldTellsWhenTheKeyringFails) {
  if (tarvik::test::InChildTest()) GTEST_SKIP() << "runs in the parent";
  TempDir dir;
  for (const auto& info : tarvik::ProfileFields())
    dir.Write(info.file, std::string("{\\rtf1 old ") + info.name + "\\par}");
  tarvik::test::PrivateBus bus;
  std::string output;
  EXPECT_TRUE(tarvik::test::RunChildTests(
      "ProfilePageWithFailingKeyring.*",
      {"DBUS_SESSION_BUS_ADDRESS=" + bus.Address(), "TARVIK_TEST_PROFILE_DIR=" + dir.Path()},
      &output))
      << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST(ProfilePageWithFailingKeyring, SaveKeepsThePasswordAndFocusRetries) {
  if (!tarvik::test::InChildTest()) GTEST_SKIP() << "run by PasswordFieldTellsWhenTheKeyringFails";
  const std::string dir = g_getenv("TARVIK_TEST_PROFILE_DIR");
  auto read = [&](const char* file) {
    std::ifstream in(dir + "/" + file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  const std::string oldPasswordFile = read("project/password.rtf");
  tarvik::test::FakeSecretService keyring(g_getenv("DBUS_SESSION_BUS_ADDRESS"), "from keyring");
  keyring.SetFailure("Связка ключей повреждена");
  MessageBoxWatcher boxes;
  auto form = OpenWindow(dir);
  using State = tarvik::ProfileStore::PasswordState;
  ASSERT_TRUE(PumpUntil([&] { return form->View().Profile().Password() == State::kUnavailable; }));
  EXPECT_FALSE(OnProfile(*form).PPassword.get_editable());
  EXPECT_TRUE(OnProfile(*form).PPassword.get_can_focus());
  EXPECT_NE(OnProfile(*form).PPassword.get_tooltip_text().raw().find("Связка ключей повреждена"),
            std::string::npos)
      << OnProfile(*form).PPassword.get_tooltip_text();
  EXPECT_EQ(OnProfile(*form).PPassword.get_accessible()->get_description(),
            OnProfile(*form).PPassword.get_tooltip_text());
  EXPECT_EQ(OnProfile(*form).PPassword.get_text(), "old PPassword");

  // Typing does not reach the field; Save writes the others and leaves the password alone.
  InView(*form).PageControl1.set_current_page(1);
  OnProfile(*form).PName.set_text("new name");
  OnProfile(*form).PPassword.grab_focus();
  tarvik::test::SendKey(OnProfile(*form).PPassword, GDK_KEY_x);
  EXPECT_EQ(OnProfile(*form).PPassword.get_text(), "old PPassword");
  ASSERT_TRUE(PumpUntil([&] { return form->View().Profile().Password() == State::kUnavailable; }));
  OnProfile(*form).BitBtn2.clicked();
  EXPECT_EQ(read("project/password.rtf"), oldPasswordFile);
  EXPECT_NE(read("project/name.rtf").find("new name"), std::string::npos);
  EXPECT_EQ(keyring.Calls("CreateItem"), 0);
  EXPECT_TRUE(boxes.Boxes().empty());

  // Going to the field again, with the keyring mended, fills it.
  ASSERT_TRUE(PumpUntil([&] { return form->View().Profile().Password() == State::kUnavailable; }));
  keyring.ClearFailure();
  OnProfile(*form).Pkeywords2.grab_focus();
  tarvik::test::SendKey(OnProfile(*form).Pkeywords2, GDK_KEY_Tab);
  ASSERT_TRUE(PumpUntil([&] { return form->View().Profile().Password() == State::kReady; }));
  EXPECT_EQ(OnProfile(*form).PPassword.get_text(), "from keyring");
  EXPECT_TRUE(OnProfile(*form).PPassword.get_editable());
  EXPECT_FALSE(OnProfile(*form).PPassword.get_has_tooltip());
}

// With no keyring at all, a new profile's Save writes the eleven files and says once, in the
// program's words, that the password was not stored; the window goes on meanwhile.
TEST(ProfilePage, WithoutASecretServiceSaveWritesTheFilesAndSaysOnce) {
  if (tarvik::test::InChildTest()) GTEST_SKIP() << "runs in the parent";
  TempDir dir;
  dir.Write("project/.keep", "");
  tarvik::test::PrivateBus bus;
  std::string output;
  EXPECT_TRUE(tarvik::test::RunChildTests(
      "ProfilePageWithoutKeyring.*",
      {"DBUS_SESSION_BUS_ADDRESS=" + bus.Address(), "TARVIK_TEST_PROFILE_DIR=" + dir.Path()},
      &output))
      << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
  for (const auto& info : tarvik::ProfileFields()) {
    if (info.field == ProfileField::PPassword) continue;
    EXPECT_NE(dir.Read(info.file).find(std::string("new ") + info.name), std::string::npos)
        << info.file;
  }
  EXPECT_FALSE(dir.Exists("project/password.rtf"));
}

TEST(ProfilePageWithoutKeyring, SaveWritesEveryOtherField) {
  if (!tarvik::test::InChildTest()) GTEST_SKIP() << "run by WithoutASecretService...";
  MessageBoxWatcher boxes;
  auto form = OpenWindow(g_getenv("TARVIK_TEST_PROFILE_DIR"));
  InView(*form).PageControl1.set_current_page(1);
  for (const auto& info : tarvik::ProfileFields())
    form->View().ProfileTab().Field(info.field).set_text(std::string("new ") + info.name);
  OnProfile(*form).BitBtn2.clicked();
  ASSERT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); }));
  PumpUntil([] { return false; }, 500);  // a second report would come meanwhile
  ASSERT_EQ(boxes.Texts().size(), 1u);
  const std::string text = boxes.Texts()[0];
  EXPECT_TRUE(boxes.Boxes()[0].error);
  EXPECT_EQ(text.rfind("Не удалось сохранить пароль в хранилище паролей: в системе не запущена", 0),
            0u)
      << text;
  EXPECT_NE(text.find("Остальные поля профиля сохранены."), std::string::npos) << text;
  EXPECT_EQ(text.find("freedesktop"), std::string::npos) << text;
  EXPECT_EQ(OnProfile(*form).PPassword.get_text(), "new PPassword");  // kept for the next try
  // The profile page says it too.
  EXPECT_EQ(OnProfile(*form).profileStatus.get_text(),
            text.substr(0, text.find(".\n")) + ". Остальные поля профиля сохранены");
}

}  // namespace
