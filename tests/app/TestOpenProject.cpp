// Another data folder opened in the running window: the first project is put away as the close
// puts it away, and the window then shows the second folder's records, profile, start page and
// website data, with nothing of the first left behind.
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CheckControls.h"
#include "app/LiveStartPage.h"
#include "app/Unit1.h"
#include "browser/BrowserNavigation.h"
#include "browser/SubmissionWalk.h"
#include "catalogue/Catalogue.h"
#include "catalogue/RecordEdits.h"
#include "catalogue/Records.h"
#include "profile/ProfileField.h"
#include "tests/app/PageAccess.h"
#include "tests/app/WindowFixture.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"
#include "text/AnsiCodec.h"

using tarvik::Catalogue;
using tarvik::ProfileField;
using tarvik::test::Evaluate;
using tarvik::test::HttpServer;
using tarvik::test::PumpUntil;
using tarvik::test::QuestionAnswerer;
using tarvik::test::Settled;
using tarvik::test::TempDir;

namespace {

std::string FileOf(ProfileField field) {
  for (const tarvik::ProfileFieldInfo& info : tarvik::ProfileFields())
    if (info.field == field) return info.file;
  throw std::logic_error("no such field");
}

// A data folder with the pending records `urls` and a profile of the project at `site` named
// `name`.
void WriteDataFolder(const TempDir& dir, const std::vector<std::string>& urls,
                     const std::string& site, const std::string& name) {
  tarvik::test::WritePendingCatalogue(dir, urls);
  g_mkdir(dir.File("project").c_str(), 0700);
  for (const tarvik::ProfileFieldInfo& info : tarvik::ProfileFields())
    if (info.field != ProfileField::PPassword) dir.Write(info.file, "");
  dir.Write(FileOf(ProfileField::PURL), site);
  dir.Write(FileOf(ProfileField::PName), name);
}

std::string BaseName(const TempDir& dir) {
  const std::string& path = dir.Path();
  return path.substr(path.find_last_of('/') + 1);
}

// The start page of the window's project, once it shows it.
std::string StartPageText(TForm1& form) {
  TCppWebBrowser& browser = *InView(form).CppWebBrowser1;
  if (!PumpUntil([&] { return Settled(browser, tarvik::LiveStartPage::kAddress); }, 60000))
    return "";
  return Evaluate(browser, "document.body.innerText");
}

// Sends the window's main browser to `url` and waits until it shows it.
bool Visit(TForm1& form, const std::string& url) {
  OnBrowser(form).CBURL.get_entry()->set_text(url);
  form.View().Navigation().NavigateAll();
  return PumpUntil([&] { return Settled(*InView(form).CppWebBrowser1, url); }, 60000);
}

struct TwoProjects {
  TwoProjects() {
    HttpServer::Response login;
    login.body = "<html><head><title>Login</title></head><body>logged in</body></html>";
    login.headers.emplace_back("Set-Cookie", "project=a; Max-Age=3600; Path=/");
    server.Route("/login", login);
    server.Page("/check", "<html><head><title>Check</title></head><body>check</body></html>");
    // Both catalogues begin with the same dead site: only a check of A's own finds it dead.
    WriteDataFolder(a, {dead, server.Url("/login"), "http://a3.example/", "http://a4.example/"},
                    "http://a.example/", "Project A");
    WriteDataFolder(b, {dead, "http://b2.example/"}, "http://b.example/", "Project B");
  }

  HttpServer server;
  const std::string dead = "http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()) + "/";
  TempDir a, b;
};

TEST(OpenProject, ShowsTheOtherFolderWithNothingOfTheFirstLeft) {
  TwoProjects projects;
  const TempDir &a = projects.a, &b = projects.b;
  auto form = tarvik::test::OpenWindow(a);
  ASSERT_NE(StartPageText(*form).find(BaseName(a)), std::string::npos);

  // In A: a check finds the dead site, the walk passes over it to the next, whose page logs in
  // with a cookie, a record is deleted (one undo step), and the profile has an unsaved change.
  tarvik::CheckControls& check = form->View().Check();
  check.checkButton.clicked();
  ASSERT_TRUE(PumpUntil([&] { return !check.Running() && check.checkButton.get_sensitive(); }));
  ASSERT_TRUE(check.PassOver(1));
  OnBrowser(*form).BitBtn3.clicked();
  ASSERT_EQ(form->View().Walk().Row(), 2);
  ASSERT_TRUE(PumpUntil(
      [&] { return Settled(*InView(*form).CppWebBrowser1, projects.server.Url("/login")); }, 60000))
      << InView(*form).CppWebBrowser1->LocationURL();
  ASSERT_TRUE(Visit(*form, projects.server.Url("/check?a")));
  ASSERT_EQ(projects.server.CookieSentWith("/check?a"), "project=a");
  form->View().Project().Edits().Delete({3});
  OnProfile(*form).PName.set_text("Project A, changed");

  QuestionAnswerer answers(Gtk::RESPONSE_YES);
  ASSERT_TRUE(form->OpenProject(b.Path()));
  tarvik::test::PumpPending();

  // A was put away as the close puts it away: the question, the profile saved, the files written.
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_NE(a.Read(FileOf(ProfileField::PName)).find("Project A, changed"), std::string::npos);
  EXPECT_EQ(a.Read("url.rtf").find("a3.example"), std::string::npos);

  // B's records, in the catalogue and the grid.
  tarvik::ProjectView& view = form->View();
  EXPECT_EQ(view.Project().DataDir(), b.Path());
  ASSERT_EQ(tarvik::Records(view.Base()).Count(), 2);
  EXPECT_EQ(tarvik::AnsiCodec::ToUtf8(view.Base().Cell(Catalogue::kUrl, 2)), "http://b2.example/");
  // The grid: B's two records and the empty row after them (A's three would make four).
  EXPECT_EQ(static_cast<int>(OnCatalogue(*form).base.get_model()->children().size()), 3);
  // B's profile.
  EXPECT_EQ(OnProfile(*form).PURL.get_text(), "http://b.example/");
  EXPECT_EQ(OnProfile(*form).PName.get_text(), "Project B");
  // No walk under way, no check's findings, no undo step of A's.
  EXPECT_EQ(view.Walk().Row(), 0);
  EXPECT_EQ(OnBrowser(*form).Edit2.get_text(), view.Walk().CounterText());
  EXPECT_FALSE(view.Check().PassOver(1));
  EXPECT_EQ(view.Check().checkFound.get_text(), "");
  EXPECT_FALSE(view.Project().Edits().Undo());
  EXPECT_EQ(tarvik::Records(view.Base()).Count(), 2);
  // B's start page, and B's website data: A's login cookie is not sent.
  const std::string start = StartPageText(*form);
  EXPECT_NE(start.find(BaseName(b)), std::string::npos) << start;
  EXPECT_EQ(start.find(BaseName(a)), std::string::npos) << start;
  ASSERT_TRUE(Visit(*form, projects.server.Url("/check?b")));
  EXPECT_EQ(projects.server.CookieSentWith("/check?b"), "");

  // The window closes as usual on the project it shows now.
  form->close();
  ASSERT_TRUE(PumpUntil([&] { return form->Closed(); }));
  EXPECT_NE(b.Read("url.rtf").find("b2.example"), std::string::npos);
}

TEST(OpenProject, CancelAtTheUnsavedProfileQuestionKeepsTheProjectShown) {
  TwoProjects projects;
  const TempDir &a = projects.a, &b = projects.b;
  auto form = tarvik::test::OpenWindow(a);
  OnProfile(*form).PName.set_text("Project A, changed");
  const std::string savedName = a.Read(FileOf(ProfileField::PName));

  QuestionAnswerer answers(Gtk::RESPONSE_CANCEL);
  EXPECT_FALSE(form->OpenProject(b.Path()));
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(form->View().Project().DataDir(), a.Path());
  EXPECT_EQ(OnProfile(*form).PName.get_text(), "Project A, changed");
  EXPECT_EQ(tarvik::Records(form->View().Base()).Count(), 4);
  EXPECT_EQ(a.Read(FileOf(ProfileField::PName)), savedName);
}

}  // namespace
