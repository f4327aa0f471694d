// Closing the window while the profile holds edits not yet saved: the question and its three
// answers, and the word in the status bar after a successful "Сохранить".
#include "app/ProfileCloseQuestion.h"

#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/messagedialog.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "tests/app/PageAccess.h"
#include "tests/app/WindowFixture.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"

using tarvik::test::PumpPending;
using tarvik::test::QuestionAnswerer;
using tarvik::test::TempDir;

namespace {

using ProfileCloseQuestionTest = tarvik::test::WindowTest;

// Each case gets a fresh folder and window, so a save or close in one case cannot carry into the
// next. The Case fields give each answer's expected outcome: Cancel expects the window to stay
// open and name.rtf never to be written.
TEST_F(ProfileCloseQuestionTest, TheThreeAnswers) {
  struct Case {
    const char* name;
    int response;
    bool closed;
    bool saved;
  };
  for (const Case& c : {Case{"Save", Gtk::RESPONSE_YES, true, true},
                        Case{"DontSave", Gtk::RESPONSE_NO, true, false},
                        Case{"Cancel", Gtk::RESPONSE_CANCEL, false, false}}) {
    SCOPED_TRACE(c.name);
    TempDir data;
    // Writing a file under "project" creates that folder, so answering «Сохранить» can succeed.
    // The last test leaves it out to make the save fail.
    data.Write("project/.keep", "");
    auto form = tarvik::test::OpenWindow(data);
    InView(*form).PageControl1.set_current_page(tarvik::ProjectView::kProfilePage);
    PumpPending();
    OnProfile(*form).PName.set_text("Мастерская игрушек");
    QuestionAnswerer answer(c.response, true);
    OnProfile(*form).BitBtn5.clicked();  // "Выход" right under "Сохранить"
    PumpPending();
    // The question is asked exactly once and offers exactly these three buttons, in this order.
    EXPECT_EQ(answer.texts, std::vector<std::string>{"Сохранить изменения профиля?"});
    EXPECT_EQ(answer.buttons, (std::vector<std::string>{"Сохранить", "Не сохранять", "Отмена"}));
    EXPECT_EQ(form->Closed(), c.closed);
    EXPECT_EQ(data.Exists("project/name.rtf"), c.saved);
    // The catalogue's close-time work runs whenever the window closes.
    EXPECT_EQ(data.Exists("count.rtf"), c.closed);
    // Only after Cancel: the window is still shown, and the unsaved edit stays in the box rather
    // than being reset to the saved value.
    if (!c.closed) {
      EXPECT_TRUE(form->get_visible());
      EXPECT_EQ(OnProfile(*form).PName.get_text(), "Мастерская игрушек");
    }
  }
}

// BitBtn2 saves the edit before the close, so no question is due. The watcher then proves that no
// message box of any kind appeared.
TEST_F(ProfileCloseQuestionTest, SavedOrUntouchedProfileClosesWithoutAQuestion) {
  dir.Write("project/.keep", "");
  tarvik::test::MessageBoxWatcher boxes;
  auto form = Open();
  InView(*form).PageControl1.set_current_page(tarvik::ProjectView::kProfilePage);
  PumpPending();
  OnProfile(*form).PName.set_text("Мастерская игрушек");
  OnProfile(*form).BitBtn2.clicked();
  EXPECT_EQ(tarvik::test::StatusText(OnBrowser(*form).StatusBar1), "Профиль сохранён");
  form->close();
  PumpPending();
  EXPECT_TRUE(form->Closed());
  EXPECT_TRUE(boxes.Boxes().empty());
}

// Unlike the other tests, the fixture folder here has no "project" subfolder.
TEST_F(ProfileCloseQuestionTest, AFailedSaveKeepsTheWindowOpenAndSaysNothingSaved) {
  // No project folder: "Сохранить" fails, the window stays with the edit.
  auto form = Open();
  OnProfile(*form).PName.set_text("Мастерская игрушек");
  QuestionAnswerer save(Gtk::RESPONSE_YES, true);
  form->close();
  PumpPending();
  EXPECT_EQ(save.texts, std::vector<std::string>{"Сохранить изменения профиля?"});
  EXPECT_FALSE(form->Closed());
  // The failure is reported for url.rtf, and the close is abandoned instead of going ahead without
  // the profile.
  EXPECT_EQ(save.failures, std::vector<std::string>{"Cannot create file project/url.rtf."});
  EXPECT_EQ(OnProfile(*form).PName.get_text(), "Мастерская игрушек");
  EXPECT_NE(tarvik::test::StatusText(OnBrowser(*form).StatusBar1), "Профиль сохранён");
}

}  // namespace
