#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "browser/SubmissionWalk.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/RecordEdits.h"
#include "tests/support/TempDir.h"
#include "tests/support/Texts.h"

namespace tarvik::test {
namespace {

// The walk over a real catalogue, with the dialog's part played by a list of answers: each
// question is answered with the next one, the boxes left as the question showed them.
class SubmissionWalkTest : public ::testing::Test {
 protected:
  SubmissionWalkTest() { Reset(); }

  // A walk of its own, from the top of the catalogue.
  void Reset() {
    loaded_.clear();
    walk_ = std::make_unique<SubmissionWalk>(
        base_, [this](const std::string& address) { loaded_.push_back(address); });
    walk_->signal_notice().connect([this](const std::string& text) { notices_.push_back(text); });
    walk_->SetAsker([this](const WalkQuestion& question) {
      ++asked_;
      seen_ = {question.address, question.type, question.notes};
      WalkReply reply;
      EXPECT_FALSE(answers_.empty());
      if (answers_.empty()) return reply;
      reply = {answers_.front(), question.address, question.type, question.notes};
      answers_.pop_front();
      // "Нет" drops whatever the boxes hold.
      if (reply.answer == WalkAnswer::kNo) reply.notes = "changed, then dropped";
      return reply;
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

  // One press of Next while the browser shows `reached` (by default the address last loaded).
  void Press(std::deque<WalkAnswer> answers = {}, std::string reached = {}) {
    answers_ = std::move(answers);
    if (reached.empty()) reached = loaded_.empty() ? "" : loaded_.back();
    walk_->Next(reached);
    EXPECT_TRUE(answers_.empty()) << "the dialog was not asked as often as expected";
  }

  void ExpectOn(int row) {
    EXPECT_EQ(walk_->Row(), row);
    EXPECT_EQ(walk_->CounterText(), std::to_string(row));
    EXPECT_EQ(walk_->Address(), Url(row));
    ASSERT_FALSE(loaded_.empty());
    EXPECT_EQ(loaded_.back(), Url(row));
  }

  tarvik::Catalogue base_;
  std::vector<std::string> loaded_;
  std::unique_ptr<SubmissionWalk> walk_;
  std::deque<WalkAnswer> answers_;
  std::vector<std::string> notices_;
  std::vector<std::string> seen_;
  int asked_ = 0;
};

TEST_F(SubmissionWalkTest, FirstPressLoadsFirstPendingSecondAsksAndMovesOn) {
  Catalogue({" ", " ", " "});
  int changes = 0;
  walk_->signal_changed().connect([&] { ++changes; });
  Press();
  ExpectOn(1);
  EXPECT_TRUE(walk_->Started());
  EXPECT_EQ(asked_, 0);
  EXPECT_EQ(changes, 1);

  // The user went on within the site: the dialog shows, and "Да" writes, the address reached.
  Press({WalkAnswer::kYes}, "http://site1.example/registered");
  EXPECT_EQ(seen_, (std::vector<std::string>{"http://site1.example/registered", "рейтинг(счетчик)",
                                             "заметка 1"}));
  EXPECT_EQ(base_.Cell(Catalogue::kUrl, 1), "http://site1.example/registered");
  EXPECT_EQ(base_.Cell(Catalogue::kType, 1), Ansi("рейтинг(счетчик)"));
  EXPECT_EQ(base_.Cell(Catalogue::kNotes, 1), Ansi("заметка 1"));
  EXPECT_EQ(base_.Cell(Catalogue::kDate, 1), TodayAnsi());
  ExpectOn(2);
  EXPECT_EQ(loaded_.size(), 2u);
  EXPECT_EQ(changes, 2);
}

TEST_F(SubmissionWalkTest, AnswersAndTheCloseBox) {
  struct Case {
    const char* name;
    WalkAnswer answer;
    std::string date1;
    int next;
  } cases[] = {{"Yes", WalkAnswer::kYes, TodayAnsi(), 2},
               {"WontDo", WalkAnswer::kWontDo, TodayAnsi(), 2},
               {"No", WalkAnswer::kNo, Catalogue::kDeclined, 2},
               {"CloseBoxStaysAndLoadsAgain", WalkAnswer::kNone, Catalogue::kPending, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Catalogue({" ", " ", " "});
    Press();
    Press({c.answer});
    EXPECT_EQ(base_.Cell(Catalogue::kDate, 1), c.date1);
    if (c.answer != WalkAnswer::kYes && c.answer != WalkAnswer::kWontDo) {
      // "Нет" and the close box keep the row's address, type and notes.
      EXPECT_EQ(base_.Cell(Catalogue::kUrl, 1), Url(1));
      EXPECT_EQ(base_.Cell(Catalogue::kNotes, 1), Ansi("заметка 1"));
    }
    ExpectOn(c.next);
    EXPECT_EQ(loaded_.size(), 2u);
  }
}

// The walk as the window connects it to the user's deletions and their undo.
class SubmissionWalkEditsTest : public SubmissionWalkTest {
 protected:
  SubmissionWalkEditsTest() { walk_->Follow(edits_); }
  TempDir dir_;
  CatalogueStore store_{dir_.Path()};
  RecordEdits edits_{base_, store_};
};

TEST_F(SubmissionWalkEditsTest, DeletionsAboveTheCurrentSiteMoveItsRowAndCounterUp) {
  Catalogue({" ", " ", " ", " ", " ", " "});
  Press();
  Press({WalkAnswer::kYes});
  Press({WalkAnswer::kYes});
  ExpectOn(3);

  edits_.Delete({5, 1});
  EXPECT_EQ(walk_->Row(), 2);
  EXPECT_EQ(walk_->CounterText(), "2");
  EXPECT_EQ(walk_->Address(), Url(3));
  // The answer goes to the site shown, now record 2.
  Press({WalkAnswer::kNo});
  EXPECT_EQ(seen_[0], Url(3));
  EXPECT_EQ(base_.Cell(Catalogue::kDate, 2), Catalogue::kDeclined);
  EXPECT_EQ(walk_->Row(), 3);
  EXPECT_EQ(loaded_.back(), Url(4));

  ASSERT_TRUE(edits_.Undo());
  EXPECT_EQ(walk_->Row(), 4);
  EXPECT_EQ(walk_->CounterText(), "4");
  EXPECT_EQ(base_.Cell(Catalogue::kUrl, 4), Url(4));
  EXPECT_EQ(base_.Cell(Catalogue::kDate, 3), Catalogue::kDeclined);
}

TEST_F(SubmissionWalkEditsTest, DeletingTheCurrentSiteMovesOnWithoutAQuestion) {
  Catalogue({" ", " ", " "});
  Press();
  Press({WalkAnswer::kYes});
  ExpectOn(2);
  edits_.Delete({2, 3});
  EXPECT_EQ(walk_->CounterText(), "0");
  // Only the trailing row is after it: the end of the list, and nothing asked.
  Press();
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(notices_.size(), 1u);

  // Undone, the site deleted is the next press's again, still without a question.
  ASSERT_TRUE(edits_.Undo());
  EXPECT_EQ(walk_->Row(), 2);
  Press();
  EXPECT_EQ(asked_, 1);
  ExpectOn(2);
}

TEST_F(SubmissionWalkTest, DatedAndDeclinedRowsArePassedOver) {
  Catalogue({"01.02.2024", "  ", "", " "});
  Press();
  ExpectOn(4);
}

TEST_F(SubmissionWalkTest, SitesFoundUnreachableArePassedOverAndCountedAtTheEnd) {
  Catalogue({" ", " ", " ", " "});
  bool skip = true;
  walk_->SetPassOver([&skip](int number) { return skip && (number == 1 || number == 3); });
  Press();
  ExpectOn(2);
  Press({WalkAnswer::kYes});
  ExpectOn(4);
  Press({WalkAnswer::kYes});
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0],
            SubmissionWalk::NoneLeftText(2, 0, 0) + " Пропущено недоступных сайтов: 2.");
  // With the check box off they are offered again; the passed ones stay pending.
  skip = false;
  Reset();
  Press();
  ExpectOn(1);
}

TEST_F(SubmissionWalkTest, SitesPassedOverForTheirTraitsAreCountedApartFromUnreachableOnes) {
  Catalogue({" ", " ", " ", " ", " "});
  // Record 3 is both: unreachable counts first, so it is counted once.
  walk_->SetPassOver([](int number) { return number == 3; });
  walk_->SetPassOverChosen([](int number) { return number == 1 || number == 3 || number == 4; });
  Press();
  ExpectOn(2);
  Press({WalkAnswer::kYes});
  ExpectOn(5);
  Press({WalkAnswer::kWontDo});
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0], SubmissionWalk::NoneLeftText(1, 1, 0) +
                             " Пропущено недоступных сайтов: 1. " + SubmissionWalk::kPassedChosen +
                             "2.");
}

TEST_F(SubmissionWalkTest, EndOfTheListNeverTakesTheTrailingRow) {
  Catalogue({"01.02.2024", " "});
  Press();
  ExpectOn(2);
  Press({WalkAnswer::kYes});
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0], SubmissionWalk::NoneLeftText(1, 0, 0));
  // Counter, row and address stay; nothing more is loaded.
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
  Press({WalkAnswer::kNo});
  EXPECT_EQ(base_.Cell(Catalogue::kDate, 3), Catalogue::kDeclined);
  EXPECT_EQ(notices_.size(), 3u);
}

TEST_F(SubmissionWalkTest, EndOfTheListTellsThisRunsAnswersApart) {
  Catalogue({" ", " ", " ", " "});
  std::vector<std::string> told;
  walk_->signal_answered().connect([&](int number, const std::string& address, WalkAnswer a) {
    told.push_back(std::to_string(number) + " " + address + " " + std::to_string(int(a)));
  });
  Press();
  Press({WalkAnswer::kYes}, "http://site1.example/done");
  Press({WalkAnswer::kWontDo});
  // "Нет" keeps the catalogue's address, whatever the browser shows.
  Press({WalkAnswer::kNo}, "http://elsewhere.example/");
  Press({WalkAnswer::kYes});
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0], SubmissionWalk::NoneLeftText(2, 1, 1));
  EXPECT_NE(notices_[0].find("зарегистрировано 2, отказов («Не буду») 1, отложено («Нет») 1"),
            std::string::npos);
  const std::vector<std::string> expected{
      "1 http://site1.example/done " + std::to_string(int(WalkAnswer::kYes)),
      "2 " + Url(2) + " " + std::to_string(int(WalkAnswer::kWontDo)),
      "3 " + Url(3) + " " + std::to_string(int(WalkAnswer::kNo)),
      "4 " + Url(4) + " " + std::to_string(int(WalkAnswer::kYes))};
  EXPECT_EQ(told, expected);
}

TEST_F(SubmissionWalkTest, AnAddressCarryingThePasswordIsWrittenWithoutQueryAndFragment) {
  struct Case {
    const char* reached;
    const char* written;
  } cases[] = {
      {"http://site1.example/reg?login=me&pass=%D1%81%D0%B5%D0%BA+%D1%80%D0%B5%D1%82",
       "http://site1.example/reg"},
      {"http://site1.example/reg?pass=сек ретx", "http://site1.example/reg"},
      {"http://site1.example/reg#p=%25D1%2581%25D0%25B5%25D0%25BA+%25D1%2580%25D0%25B5%25D1%2582",
       "http://site1.example/reg"},
      {"http://site1.example/reg?page=2#top", "http://site1.example/reg?page=2#top"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reached);
    Reset();
    Catalogue({" ", " "});
    walk_->SetPassword([] { return std::string("сек рет"); });
    std::vector<std::string> status;
    walk_->signal_status().connect([&](const std::string& text) { status.push_back(text); });
    Press();
    Press({WalkAnswer::kYes}, c.reached);
    EXPECT_EQ(base_.Cell(Catalogue::kUrl, 1), Ansi(c.written));
    EXPECT_EQ(status.size(), std::string(c.reached) == c.written ? 0u : 1u);
  }
}

TEST_F(SubmissionWalkTest, EmptyCatalogueIsTheEndOfTheList) {
  Catalogue({});
  Press();
  Press();
  EXPECT_EQ(notices_.size(), 2u);
  EXPECT_FALSE(walk_->Started());
  EXPECT_EQ(walk_->CounterText(), "0");
  EXPECT_TRUE(loaded_.empty());
  EXPECT_EQ(asked_, 0);
}

TEST_F(SubmissionWalkTest, FailedNavigationOnTheFirstPressRepeatsItFromTheRowFound) {
  Catalogue({"01.02.2024", " "});
  SubmissionWalk failing(base_,
                         [](const std::string&) { throw std::runtime_error("Cannot navigate"); });
  EXPECT_THROW(failing.Next(""), std::runtime_error);
  EXPECT_FALSE(failing.Started());
  EXPECT_EQ(failing.Row(), 2);
  EXPECT_EQ(failing.CounterText(), "0");
}

// Only a record takes an answer, and only texts the catalogue can hold: otherwise nothing is
// written and the message says why.
TEST_F(SubmissionWalkTest, AnswerThatCannotBeWrittenWritesNothing) {
  Catalogue({" ", " ", " "});
  struct Case {
    const char* name;
    int number;
    WalkReply reply;
    const char* message;
  } cases[] = {
      {"Header", 0, {WalkAnswer::kNo, "", "", ""}, "Grid index out of range"},
      {"Trailing", 4, {WalkAnswer::kYes, "http://x/", "t", "n"}, "Grid index out of range"},
      {"Beyond", 9, {WalkAnswer::kWontDo, "http://x/", "t", "n"}, "Grid index out of range"},
      {"Address",
       2,
       {WalkAnswer::kYes, "http://x/ ✓", "t", "n"},
       "Символ «✓» нельзя сохранить в каталоге (поле «Адрес»)"},
      {"Type",
       2,
       {WalkAnswer::kYes, "http://x/", "t ✓", "n"},
       "Символ «✓» нельзя сохранить в каталоге (поле «Тип»)"},
      {"Notes",
       2,
       {WalkAnswer::kWontDo, "http://x/", "t", "n ✓"},
       "Символ «✓» нельзя сохранить в каталоге (поле «Заметки»)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<std::string>> before;
    for (int row = 0; row < base_.RowCount(); ++row) {
      before.push_back(
          {base_.Cell(1, row), base_.Cell(2, row), base_.Cell(3, row), base_.Cell(4, row)});
    }
    try {
      walk_->Answer(c.number, c.reply);
      ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    for (int row = 0; row < base_.RowCount(); ++row) {
      EXPECT_EQ(before[row], (std::vector<std::string>{base_.Cell(1, row), base_.Cell(2, row),
                                                       base_.Cell(3, row), base_.Cell(4, row)}));
    }
  }
}

}  // namespace
}  // namespace tarvik::test
