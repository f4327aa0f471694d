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
#include "tests/app/WindowFixture.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"

using tarvik::test::PumpPending;
using tarvik::test::TempDir;

namespace {

// Presses the button for `response` in each question box that opens, and keeps the texts and the
// buttons' names.
class Answerer {
 public:
  explicit Answerer(int response) {
    poll_ = Glib::signal_timeout().connect(
        [this, response] {
          for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
            auto* box = dynamic_cast<Gtk::MessageDialog*>(window);
            if (!box || !box->get_mapped() || box == last_) continue;
            last_ = box;
            auto* button = static_cast<Gtk::Button*>(box->get_widget_for_response(response));
            if (!button) {  // a failure box: OK
              failures.push_back(box->property_text().get_value());
              box->response(Gtk::RESPONSE_OK);
              continue;
            }
            texts.push_back(box->property_text().get_value());
            for (int r : {Gtk::RESPONSE_YES, Gtk::RESPONSE_NO, Gtk::RESPONSE_CANCEL}) {
              if (auto* b = box->get_widget_for_response(r))
                names.push_back(b->get_accessible()->get_name());
            }
            button->clicked();
          }
          return true;
        },
        20);
  }
  ~Answerer() { poll_.disconnect(); }
  std::vector<std::string> texts, names, failures;

 private:
  void* last_ = nullptr;
  sigc::connection poll_;
};

using ProfileCloseQuestionTest = tarvik::test::WindowTest;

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
    data.Write("project/.keep", "");
    auto form = tarvik::test::OpenWindow(data);
    form->PageControl1.set_current_page(TForm1::kProfilePage);
    PumpPending();
    form->PName.set_text("Мастерская игрушек");
    Answerer answer(c.response);
    form->BitBtn5.clicked();  // "Выход" right under "Сохранить"
    PumpPending();
    EXPECT_EQ(answer.texts, std::vector<std::string>{"Сохранить изменения профиля?"});
    EXPECT_EQ(answer.names, (std::vector<std::string>{"Сохранить", "Не сохранять", "Отмена"}));
    EXPECT_EQ(form->Closed(), c.closed);
    EXPECT_EQ(data.Exists("project/name.rtf"), c.saved);
    // The catalogue's close-time work runs whenever the window closes.
    EXPECT_EQ(data.Exists("count.rtf"), c.closed);
    if (!c.closed) {
      EXPECT_TRUE(form->get_visible());
      EXPECT_EQ(form->PName.get_text(), "Мастерская игрушек");
    }
  }
}

TEST_F(ProfileCloseQuestionTest, SavedOrUntouchedProfileClosesWithoutAQuestion) {
  dir.Write("project/.keep", "");
  tarvik::test::MessageBoxWatcher boxes;
  auto form = Open();
  form->PageControl1.set_current_page(TForm1::kProfilePage);
  PumpPending();
  form->PName.set_text("Мастерская игрушек");
  form->BitBtn2.clicked();
  EXPECT_EQ(tarvik::test::StatusText(form->StatusBar1), "Профиль сохранён");
  form->close();
  PumpPending();
  EXPECT_TRUE(form->Closed());
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ProfileCloseQuestionTest, AFailedSaveKeepsTheWindowOpenAndSaysNothingSaved) {
  // No project folder: "Сохранить" fails, the window stays with the edit.
  auto form = Open();
  form->PName.set_text("Мастерская игрушек");
  Answerer save(Gtk::RESPONSE_YES);
  form->close();
  PumpPending();
  EXPECT_EQ(save.texts, std::vector<std::string>{"Сохранить изменения профиля?"});
  EXPECT_FALSE(form->Closed());
  EXPECT_EQ(save.failures, std::vector<std::string>{"Cannot create file project/url.rtf."});
  EXPECT_EQ(form->PName.get_text(), "Мастерская игрушек");
  EXPECT_NE(tarvik::test::StatusText(form->StatusBar1), "Профиль сохранён");
}

}  // namespace
