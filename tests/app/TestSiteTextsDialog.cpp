// «Заполнить из сайта» through the real window, against sites on 127.0.0.1: the dialog leaves the
// user's own texts unticked, «Принять» puts the ticked ones into the boxes without saving them,
// «Отмена» and every failure change nothing, and each control has its name and keyboard path.
#include "app/SiteTextsDialog.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "app/Unit1.h"
#include "profile/PasswordStore.h"
#include "profile/ProfileField.h"
#include "tests/app/PageAccess.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"

using tarvik::ProfileField;
using tarvik::SiteTextsDialog;
using tarvik::test::HttpServer;
using tarvik::test::MessageBoxWatcher;
using tarvik::test::PumpUntil;

namespace {

// The page supplies every text the dialog offers: the title, the description meta, the keywords
// meta and a mailto link. The accept test expects these values in the boxes.
const char* const kHome =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Часовая мастерская «Ход»</title>"
    "<meta name=\"description\" content=\"Ремонт часов в центре города.\">"
    "<meta name=\"keywords\" content=\"ремонт часов, батарейки\"></head>"
    "<body><a href=\"mailto:hod@chasy.example\">Написать</a></body></html>";

class SiteTextsWindow : public tarvik::test::WindowTest {
 protected:
  // The keyring entry for dir is cleared before and after each test, so no password stored by
  // another run can reach this one.
  void SetUp() override { tarvik::PasswordStore(dir.Path()).Clear(); }
  void TearDown() override { tarvik::PasswordStore(dir.Path()).Clear(); }

  // The profile's files: the site's address and the texts the user wrote, the rest empty.
  void WriteProfile(const std::string& url, const std::map<ProfileField, std::string>& own = {}) {
    // Each profile field except the password gets its file: the text from own, or an empty one.
    for (const tarvik::ProfileFieldInfo& info : tarvik::ProfileFields()) {
      if (info.field == ProfileField::PPassword) continue;
      const auto it = own.find(info.field);
      dir.Write(info.file, it == own.end() ? "" : it->second);
    }
    // project/url.rtf is written after the loop, so it holds url even if the loop has already
    // written that file.
    dir.Write("project/url.rtf", url);
  }

  // The form is switched to the profile page, and the wait lasts until the button is mapped. A
  // failed wait is recorded but the form is still returned.
  std::unique_ptr<TForm1> OpenOnProfile() {
    auto form = Open();
    InView(*form).PageControl1.set_current_page(tarvik::ProjectView::kProfilePage);
    EXPECT_TRUE(PumpUntil([&] { return OnProfile(*form).siteTextsButton.get_mapped(); }));
    return form;
  }

  // ShownDialog looks through all top-level windows for a mapped SiteTextsDialog and returns
  // nullptr when none is shown. The tests use it both to wait for the dialog to appear and to wait
  // for it to close.
  static SiteTextsDialog* ShownDialog() {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      auto* dialog = dynamic_cast<SiteTextsDialog*>(window);
      if (dialog && dialog->get_mapped()) return dialog;
    }
    return nullptr;
  }

  static std::string Status(TForm1& form) { return OnProfile(form).profileStatus.get_text(); }

  // Every test ends by expecting this watcher to be empty, which means no message box appeared.
  MessageBoxWatcher boxes;
};

TEST_F(SiteTextsWindow, TheButtonHasItsNameMnemonicAndPlaceInTheTabOrder) {
  // The button is never pressed in this test, so nothing is fetched from this address.
  WriteProfile("http://127.0.0.1:1/");
  auto form = OpenOnProfile();
  Gtk::Button& button = OnProfile(*form).siteTextsButton;
  EXPECT_EQ(button.get_accessible()->get_name(), "Заполнить профиль со страницы сайта");
  EXPECT_EQ(button.get_label(), "Заполнить из _сайта");
  EXPECT_TRUE(button.get_use_underline());
  const auto chain = OnProfile(*form).TabSheet2.get_focus_chain();
  EXPECT_NE(std::find(chain.begin(), chain.end(), &button), chain.end());
  // Tab from the box before it reaches it.
  OnProfile(*form).PVName.grab_focus();
  tarvik::test::SendKey(OnProfile(*form).PVName, GDK_KEY_Tab);
  EXPECT_TRUE(button.has_focus());
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(SiteTextsWindow, TheUsersOwnTextsAreUntickedAndKeptAndAcceptFillsTheBoxesUnsaved) {
  HttpServer site;
  site.Page("/", kHome);
  WriteProfile(site.Url("/"), {{ProfileField::PName, "Моя мастерская"},
                               {ProfileField::PMail, "me@own.example"},
                               {ProfileField::PVName, "Иван"}});
  // The file is read before the dialog runs, so the check after «Принять» can prove the file was
  // not rewritten.
  const std::string nameFile = dir.Read("project/name.rtf");
  auto form = OpenOnProfile();

  OnProfile(*form).siteTextsButton.clicked();
  // While the page loads the button waits and the status line says why.
  EXPECT_FALSE(OnProfile(*form).siteTextsButton.get_sensitive());
  EXPECT_NE(Status(*form).find("Загружается страница сайта"), std::string::npos) << Status(*form);
  ASSERT_TRUE(PumpUntil([] { return ShownDialog() != nullptr; })) << Status(*form);
  SiteTextsDialog& dialog = *ShownDialog();
  EXPECT_EQ(dialog.get_title(), "Тексты со страницы сайта");
  EXPECT_TRUE(OnProfile(*form).siteTextsButton.get_sensitive());

  struct Expected {
    ProfileField field;
    bool ticked;
  };
  // The fields where the user already wrote something (the name and the mail) start unticked. The
  // empty ones the page can fill start ticked.
  const Expected offered[] = {{ProfileField::PName, false},
                              {ProfileField::PDescription, true},
                              {ProfileField::PsmallDiscription, true},
                              {ProfileField::Pkeywords, true},
                              {ProfileField::Pkeywords2, true},
                              {ProfileField::PMail, false}};
  for (const Expected& e : offered) {
    Gtk::CheckButton* box = dialog.BoxFor(e.field);
    ASSERT_NE(box, nullptr) << tarvik::InfoOf(e.field).caption;
    EXPECT_EQ(box->get_active(), e.ticked) << tarvik::InfoOf(e.field).caption;
    EXPECT_EQ(box->get_accessible()->get_name(), tarvik::InfoOf(e.field).caption);
  }
  // The address, the first name and the password get no box at all.
  for (ProfileField none : {ProfileField::PURL, ProfileField::PVName, ProfileField::PPassword})
    EXPECT_EQ(dialog.BoxFor(none), nullptr);
  // The box's accessible description quotes the text the field holds now, so the user knows what
  // ticking it would replace.
  EXPECT_NE(dialog.BoxFor(ProfileField::PName)
                ->get_accessible()
                ->get_description()
                .find("Сейчас в поле: Моя мастерская"),
            std::string::npos);
  EXPECT_EQ(dialog.acceptButton->get_accessible()->get_name(), "Принять");
  EXPECT_EQ(dialog.cancelButton->get_accessible()->get_name(), "Отмена");

  // The user takes the site's name after all, and keeps the own e-mail.
  dialog.BoxFor(ProfileField::PName)->set_active(true);
  dialog.acceptButton->clicked();
  ASSERT_TRUE(PumpUntil([] { return ShownDialog() == nullptr; }));

  EXPECT_EQ(OnProfile(*form).PName.get_text(), "Часовая мастерская «Ход»");
  EXPECT_EQ(OnProfile(*form).PDescription.get_text(), "Ремонт часов в центре города.");
  EXPECT_EQ(OnProfile(*form).PsmallDiscription.get_text(), "Ремонт часов в центре города.");
  EXPECT_EQ(OnProfile(*form).Pkeywords.get_text(), "ремонт часов, батарейки");
  // The second keywords box gets the keywords without the comma: "ремонт часов, батарейки" becomes
  // "ремонт часов батарейки".
  EXPECT_EQ(OnProfile(*form).Pkeywords2.get_text(), "ремонт часов батарейки");
  EXPECT_EQ(OnProfile(*form).PMail.get_text(), "me@own.example");
  EXPECT_EQ(OnProfile(*form).PVName.get_text(), "Иван");
  EXPECT_EQ(OnProfile(*form).PURL.get_text(), site.Url("/"));
  EXPECT_NE(Status(*form).find("«Сохранить»"), std::string::npos) << Status(*form);
  // In the profile, not yet in its files: the usual save writes them.
  EXPECT_EQ(form->View().Project().Texts().Text(ProfileField::PName), "Часовая мастерская «Ход»");
  EXPECT_EQ(dir.Read("project/name.rtf"), nameFile);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(SiteTextsWindow, CancelChangesNothing) {
  HttpServer site;
  site.Page("/", kHome);
  WriteProfile(site.Url("/"), {{ProfileField::PName, "Моя мастерская"}});
  auto form = OpenOnProfile();
  OnProfile(*form).siteTextsButton.clicked();
  ASSERT_TRUE(PumpUntil([] { return ShownDialog() != nullptr; })) << Status(*form);
  ShownDialog()->cancelButton->clicked();
  ASSERT_TRUE(PumpUntil([] { return ShownDialog() == nullptr; }));
  EXPECT_EQ(OnProfile(*form).PName.get_text(), "Моя мастерская");
  // The empty fields stay empty after «Отмена», even though the page offered texts for them.
  for (ProfileField f : {ProfileField::PDescription, ProfileField::PsmallDiscription,
                         ProfileField::Pkeywords, ProfileField::Pkeywords2, ProfileField::PMail})
    EXPECT_EQ(form->View().ProfileTab().Field(f).get_text(), "") << tarvik::InfoOf(f).caption;
  EXPECT_NE(Status(*form).find("не изменены"), std::string::npos) << Status(*form);
}

struct FailureCase {
  const char* name;
  std::string address;  // "{site}" stands for the loopback site
  // The status line must contain this part, not equal it.
  std::string said;     // a part of the status line
};

// Named, not dumped as bytes, in the test's listing.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class SiteTextsWindowFailure : public SiteTextsWindow,
                               public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SiteTextsWindowFailure, IsSaidOnTheStatusLineAndChangesNothing) {
  HttpServer site;
  HttpServer::Response pdf;
  pdf.body = "%PDF-1.4";
  pdf.contentType = "application/pdf";
  site.Route("/file.pdf", pdf);
  site.Page("/bare", "<html><body><h1>Пусто</h1></body></html>");
  std::string address = GetParam().address;
  // A "{site}" prefix (6 characters) is replaced by the test server's address for the rest. For
  // example, "{site}/bare" becomes site.Url("/bare").
  if (address.rfind("{site}", 0) == 0) address = site.Url(address.substr(6));
  WriteProfile(address, {{ProfileField::PName, "Моя мастерская"}});
  auto form = OpenOnProfile();
  OnProfile(*form).siteTextsButton.clicked();
  // The wait ends only when the button is sensitive again and the status line carries the expected
  // words, which means the attempt has finished.
  ASSERT_TRUE(PumpUntil([&] {
    return OnProfile(*form).siteTextsButton.get_sensitive() &&
           Status(*form).find(GetParam().said) != std::string::npos;
  })) << Status(*form);
  // Pending events are run first, so a dialog that a late callback might still show would be
  // caught by ShownDialog.
  tarvik::test::PumpPending();
  EXPECT_EQ(ShownDialog(), nullptr);
  EXPECT_EQ(OnProfile(*form).PName.get_text(), "Моя мастерская");
  EXPECT_EQ(OnProfile(*form).PDescription.get_text(), "");
  EXPECT_TRUE(boxes.Boxes().empty());
}

// The cases are an empty address, a port where nothing listens, a non-HTML response and a page
// without a title or meta tags. Each case is named in the listing by its own name field.
INSTANTIATE_TEST_SUITE_P(
    EachWay, SiteTextsWindowFailure,
    ::testing::Values(FailureCase{"EmptyAddress", "", "не указан «URL проекта»"},
                      FailureCase{
                          "Unreachable",
                          "http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()) + "/",
                          "не ответил"},
                      FailureCase{"NotHtml", "{site}/file.pdf", "не страница HTML"},
                      FailureCase{"NoTags", "{site}/bare", "нет ни заголовка"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
