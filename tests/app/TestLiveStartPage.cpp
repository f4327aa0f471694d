// The start page follows the catalogue while it is shown, through the real window and web view:
// a list's import, a deletion and its undo, an Add; and it leaves a catalogue site alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AddressListDialog.h"
#include "app/CatalogueEditing.h"
#include "app/LiveStartPage.h"
#include "app/Unit1.h"
#include "catalogue/RecordEdits.h"
#include "tests/app/PageAccess.h"
#include "tests/app/WindowFixture.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Ui.h"

using tarvik::test::Evaluate;
using tarvik::test::PumpUntil;
using tarvik::test::Settled;

namespace {

// The page's figure «всего записей», and whether it offers the first steps.
std::string Shown(TForm1& form) {
  return Evaluate(*InView(form).CppWebBrowser1,
                  "(document.querySelector('.figure .value') || {}).textContent + "
                  "(document.body.innerText.includes('С чего начать') ? ' steps' : '')");
}

bool Shows(TForm1& form, const std::string& figure) {
  return Settled(*InView(form).CppWebBrowser1, tarvik::LiveStartPage::kAddress) &&
         Shown(form) == figure;
}

class LiveStartPageTest : public tarvik::test::WindowTest {};

TEST_F(LiveStartPageTest, ItsFiguresFollowTheCatalogueWhileItIsShown) {
  tarvik::test::QuestionAnswerer answers(Gtk::RESPONSE_YES, true);
  auto form = Open();
  ASSERT_TRUE(PumpUntil([&] { return Shows(*form, "0 steps"); }));

  // A list of 39 comes in, on the catalogue page, the start page behind it.
  OnCatalogue(*form).BitBtn19.clicked();
  tarvik::AddressListDialog& list = *form->View().ListDialog();
  std::string lines;
  for (int i = 1; i <= 39; ++i) lines += "http://site" + std::to_string(i) + ".example/\n";
  list.ListText.get_buffer()->set_text(lines);
  list.AddButton.clicked();
  ASSERT_TRUE(PumpUntil([&] { return !list.Busy(); }));
  ASSERT_EQ(form->View().Base().RowCount(), 41);
  ASSERT_TRUE(PumpUntil([&] { return Shows(*form, "39"); }));
  // The rows came in as one burst: one load of the page, not one a row.
  EXPECT_LT(form->View().LiveStart().Reloads(), 39);
  list.hide();

  form->View().Project().Edits().Delete({1, 2});
  ASSERT_TRUE(PumpUntil([&] { return Shows(*form, "37"); }));
  ASSERT_TRUE(form->View().Project().Edits().Undo());
  ASSERT_TRUE(PumpUntil([&] { return Shows(*form, "39"); }));
  OnCatalogue(*form).EURL.set_text("http://added.example/");
  OnCatalogue(*form).BitBtn1.clicked();
  ASSERT_TRUE(PumpUntil([&] { return Shows(*form, "40"); }));

  // On a catalogue site, a change leaves the page where it is.
  tarvik::test::HttpServer server;
  server.Page("/site", "<html><body>a catalogue</body></html>");
  OnBrowser(*form).CBURL.get_entry()->set_text(server.Url("/site"));
  form->View().Navigation().NavigateAll();
  ASSERT_TRUE(
      PumpUntil([&] { return Settled(*InView(*form).CppWebBrowser1, server.Url("/site")); }));
  const int reloads = form->View().LiveStart().Reloads();
  form->View().Project().Edits().Delete({1});
  tarvik::test::PumpPending();
  EXPECT_EQ(form->View().LiveStart().Reloads(), reloads);
  EXPECT_TRUE(Settled(*InView(*form).CppWebBrowser1, server.Url("/site")));
  // Back on it, it is built anew.
  OnBrowser(*form).CBURL.get_entry()->set_text(tarvik::LiveStartPage::kAddress);
  form->View().Navigation().NavigateAll();
  ASSERT_TRUE(PumpUntil([&] { return Shows(*form, "39"); }));
}

}  // namespace
