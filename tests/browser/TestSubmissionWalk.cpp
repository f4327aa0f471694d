#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/window.h>

#include <deque>
#include <string>
#include <vector>

#include "browser/SubmissionWalk.h"
#include "browser/Unit2.h"
#include "catalogue/Catalogue.h"
#include "tests/browser/DialogAnswers.h"
#include "tests/support/Ui.h"

namespace tarvik::test {
namespace {

// The walk over a real catalogue grid, counter and address box, with the real modal dialog
// answered from the main loop while it is shown.
class SubmissionWalkTest : public ::testing::Test {
 protected:
  SubmissionWalkTest() {
    counter_.set_text("0");
    box_.pack_start(counter_);
    box_.pack_start(CBURL_);
    window_.add(box_);
    ShowAndWait(window_);
    walk_.SetDialog(form_);
    walk_.signal_notice().connect([this](const std::string& text) { notices_.push_back(text); });
    OnEachShow(form_, [this] {
      ++asked_;
      seen_ = {form_.Edit1.get_text(), form_.ComboBox1.get_entry_text(), form_.Edit2.get_text()};
      ASSERT_FALSE(answers_.empty());
      const Answer answer = answers_.front();
      answers_.pop_front();
      if (answer == Answer::kNo) form_.Edit2.set_text("changed, then dropped");
      Give(form_, answer);
    });
  }

  // Records with the given date cells; the trailing row's date cell holds the pending marker, as a
  // load leaves it.
  void Catalogue(const std::vector<std::string>& dates) {
    base_.SetRowCount(static_cast<int>(dates.size()) + 2);
    base_.SetCell(Catalogue::kDate, 0, Ansi("Дата регистрации"));
    for (std::size_t i = 0; i < dates.size(); ++i) {
      const int row = static_cast<int>(i) + 1;
      base_.SetCell(Catalogue::kUrl, row, Url(row));
      base_.SetCell(Catalogue::kType, row, Ansi(row == 1 ? "рейтинг(счетчик)" : "каталог"));
      base_.SetCell(Catalogue::kNotes, row, Ansi("заметка " + std::to_string(row)));
      base_.SetCell(Catalogue::kDate, row, dates[i]);
    }
    base_.SetCell(Catalogue::kUrl, base_.RowCount() - 1, "http://trailing/");
    base_.SetCell(Catalogue::kDate, base_.RowCount() - 1, Catalogue::kPending);
  }

  static std::string Url(int row) { return "http://site" + std::to_string(row) + ".example/"; }

  void Press(std::deque<Answer> answers = {}) {
    answers_ = std::move(answers);
    walk_.BitBtn3Click();
    EXPECT_TRUE(answers_.empty()) << "the dialog was not asked as often as expected";
  }

  void ExpectOn(int row) {
    EXPECT_EQ(walk_.WalkRow, row);
    EXPECT_EQ(counter_.get_text(), std::to_string(row));
    EXPECT_EQ(CBURL_.get_entry_text(), Url(row));
    ASSERT_FALSE(loaded_.empty());
    EXPECT_EQ(loaded_.back(), Url(row));
  }

  tarvik::Catalogue base_;
  Gtk::Window window_;
  Gtk::Box box_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Entry counter_;
  Gtk::ComboBoxText CBURL_{true};
  TForm2 form_{window_, base_, counter_, [this](const std::string& m) { failures_.push_back(m); }};
  std::vector<std::string> loaded_;
  SubmissionWalk walk_{base_, counter_, CBURL_,
                       [this] { loaded_.push_back(CBURL_.get_entry_text()); }};
  std::deque<Answer> answers_;
  std::vector<std::string> notices_;
  std::vector<std::string> failures_;
  std::vector<std::string> seen_;
  int asked_ = 0;
};

TEST_F(SubmissionWalkTest, FirstPressLoadsFirstPendingSecondAsksAndMovesOn) {
  Catalogue({" ", " ", " "});
  Press();
  ExpectOn(1);
  EXPECT_TRUE(walk_.WalkStarted);
  EXPECT_EQ(asked_, 0);

  // The user went on within the site: the dialog shows, and "Да" writes, the address reached.
  CBURL_.get_entry()->set_text("http://site1.example/registered");
  Press({Answer::kYes});
  EXPECT_EQ(seen_, (std::vector<std::string>{"http://site1.example/registered", "рейтинг(счетчик)",
                                             "заметка 1"}));
  EXPECT_EQ(base_.Cell(Catalogue::kUrl, 1), "http://site1.example/registered");
  EXPECT_EQ(base_.Cell(Catalogue::kType, 1), Ansi("рейтинг(счетчик)"));
  EXPECT_EQ(base_.Cell(Catalogue::kNotes, 1), Ansi("заметка 1"));
  EXPECT_EQ(base_.Cell(Catalogue::kDate, 1), TodayAnsi());
  ExpectOn(2);
  EXPECT_EQ(loaded_.size(), 2u);
}

TEST_F(SubmissionWalkTest, AnswersAndTheCloseBox) {
  struct Case {
    const char* name;
    Answer answer;
    std::string date1;
    int next;
  } cases[] = {{"Yes", Answer::kYes, TodayAnsi(), 2},
               {"WontDo", Answer::kWontDo, TodayAnsi(), 2},
               {"No", Answer::kNo, Catalogue::kDeclined, 2},
               {"CloseBoxStaysAndLoadsAgain", Answer::kCloseBox, Catalogue::kPending, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    walk_.WalkRow = 0;
    walk_.WalkStarted = false;
    loaded_.clear();
    Catalogue({" ", " ", " "});
    Press();
    Press({c.answer});
    EXPECT_EQ(base_.Cell(Catalogue::kDate, 1), c.date1);
    if (c.answer != Answer::kYes && c.answer != Answer::kWontDo) {
      // "Нет" and the close box keep the row's address, type and notes.
      EXPECT_EQ(base_.Cell(Catalogue::kUrl, 1), Url(1));
      EXPECT_EQ(base_.Cell(Catalogue::kNotes, 1), Ansi("заметка 1"));
    }
    ExpectOn(c.next);
    EXPECT_EQ(loaded_.size(), 2u);
  }
}

TEST_F(SubmissionWalkTest, DatedAndDeclinedRowsArePassedOver) {
  Catalogue({"01.02.2024", "  ", "", " "});
  Press();
  ExpectOn(4);
}

TEST_F(SubmissionWalkTest, EndOfTheListNeverTakesTheTrailingRow) {
  Catalogue({"01.02.2024", " "});
  Press();
  ExpectOn(2);
  Press({Answer::kYes});
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0], SubmissionWalk::kNoneLeft);
  // Counter, WalkRow and the address box stay; nothing more is loaded.
  ExpectOn(2);
  EXPECT_EQ(loaded_.size(), 1u);

  // The answered row is not asked about again.
  Press();
  EXPECT_EQ(notices_.size(), 2u);
  EXPECT_EQ(asked_, 1);

  // A site added meanwhile is reached by the next press.
  base_.SetRowCount(base_.RowCount() + 1);
  base_.SetCell(Catalogue::kUrl, 3, Url(3));
  base_.SetCell(Catalogue::kDate, 3, Catalogue::kPending);
  Press();
  ExpectOn(3);
  EXPECT_EQ(asked_, 1);
  Press({Answer::kNo});
  EXPECT_EQ(base_.Cell(Catalogue::kDate, 3), Catalogue::kDeclined);
  EXPECT_EQ(notices_.size(), 3u);
}

TEST_F(SubmissionWalkTest, EmptyCatalogueIsTheEndOfTheList) {
  Catalogue({});
  Press();
  Press();
  EXPECT_EQ(notices_.size(), 2u);
  EXPECT_FALSE(walk_.WalkStarted);
  EXPECT_EQ(counter_.get_text(), "0");
  EXPECT_TRUE(loaded_.empty());
  EXPECT_EQ(asked_, 0);
}

TEST_F(SubmissionWalkTest, FailedNavigationOnTheFirstPressRepeatsItFromTheRowFound) {
  Catalogue({"01.02.2024", " "});
  SubmissionWalk failing(base_, counter_, CBURL_,
                         [] { throw std::runtime_error("Cannot navigate"); });
  EXPECT_THROW(failing.BitBtn3Click(), std::runtime_error);
  EXPECT_FALSE(failing.WalkStarted);
  EXPECT_EQ(failing.WalkRow, 2);
  EXPECT_EQ(counter_.get_text(), "0");
}

}  // namespace
}  // namespace tarvik::test
