#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <string>
#include <vector>

#include "browser/Unit2.h"
#include "catalogue/Catalogue.h"
#include "tests/browser/DialogAnswers.h"
#include "tests/support/Ui.h"

namespace tarvik::test {
namespace {

class TForm2Test : public ::testing::Test {
 protected:
  TForm2Test() {
    base_.SetRowCount(5);  // header, three records, trailing row
    for (int row = 1; row <= 3; ++row) {
      base_.SetCell(Catalogue::kUrl, row, "http://site" + std::to_string(row) + "/");
      base_.SetCell(Catalogue::kType, row, Ansi("каталог"));
      base_.SetCell(Catalogue::kNotes, row, Ansi("заметка"));
      base_.SetCell(Catalogue::kDate, row, Catalogue::kPending);
    }
    counter_.set_text("2");
    owner_.add(counter_);
    ShowAndWait(owner_);
  }

  // Shows the dialog modally with `fill` done to its boxes, then `answer` given from the loop.
  int RunWith(const std::function<void()>& fill, Answer answer) {
    auto shown = OnEachShow(form_, [&] {
      fill();
      Give(form_, answer);
    });
    const int result = form_.run();
    shown.disconnect();
    return result;
  }

  void FillBoxes() {
    form_.Edit1.set_text("http://reached.example/done");
    form_.ComboBox1.get_entry()->set_text("счетчик(рейтинг)");
    form_.Edit2.set_text("новая заметка");
  }

  std::vector<std::string> Row(int row) {
    return {base_.Cell(1, row), base_.Cell(2, row), base_.Cell(3, row), base_.Cell(4, row)};
  }

  Catalogue base_;
  Gtk::Window owner_;
  Gtk::Entry counter_;
  std::vector<std::string> failures_;
  TForm2 form_{owner_, base_, counter_, [this](const std::string& m) { failures_.push_back(m); }};
};

TEST_F(TForm2Test, LooksAsDesigned) {
  EXPECT_EQ(form_.get_title(), "Form2");
  EXPECT_EQ(form_.Label1.get_text(), "Удалось зарегестрировать?");
  EXPECT_EQ(form_.BitBtn1.get_label(), "Да");
  EXPECT_EQ(form_.BitBtn2.get_label(), "Нет");
  EXPECT_EQ(form_.BitBtn3.get_label(), "Не буду");
  EXPECT_EQ(form_.ComboBox1.get_entry_text(), "каталог");
  int width = 0, height = 0;
  form_.get_default_size(width, height);
  EXPECT_EQ(width, 477);
  EXPECT_EQ(height, 164);
  EXPECT_TRUE(form_.get_modal());
  EXPECT_FALSE(form_.get_visible());
}

TEST_F(TForm2Test, EachAnswerWritesTheCounterRow) {
  const std::vector<std::string> answered = {Ansi("http://reached.example/done"),
                                             Ansi("счетчик(рейтинг)"), Ansi("новая заметка"),
                                             TodayAnsi()};
  const std::vector<std::string> untouched = {"http://site2/", Ansi("каталог"), Ansi("заметка"),
                                              Catalogue::kPending};
  std::vector<std::string> declined = untouched;
  declined[3] = Catalogue::kDeclined;
  struct Case {
    const char* name;
    Answer answer;
    std::vector<std::string> row2;
  } cases[] = {{"Yes", Answer::kYes, answered},
               {"EnterPressesYes", Answer::kEnter, answered},
               {"WontDoWritesWhatYesWrites", Answer::kWontDo, answered},
               {"NoMarksDeclinedAndDropsTheBoxes", Answer::kNo, declined},
               {"CloseBoxWritesNothing", Answer::kCloseBox, untouched}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    base_.SetCell(Catalogue::kUrl, 2, "http://site2/");
    base_.SetCell(Catalogue::kType, 2, Ansi("каталог"));
    base_.SetCell(Catalogue::kNotes, 2, Ansi("заметка"));
    base_.SetCell(Catalogue::kDate, 2, Catalogue::kPending);
    RunWith([&] { FillBoxes(); }, c.answer);
    EXPECT_FALSE(form_.get_visible());
    EXPECT_EQ(Row(2), c.row2);
    // The neighbours are never touched.
    EXPECT_EQ(base_.Cell(Catalogue::kDate, 1), Catalogue::kPending);
    EXPECT_EQ(base_.Cell(Catalogue::kDate, 3), Catalogue::kPending);
  }
  EXPECT_TRUE(failures_.empty());
}

TEST_F(TForm2Test, EscapeDoesNotCloseIt) {
  bool stillShown = false;
  auto shown = OnEachShow(form_, [&] {
    SendKey(form_.Edit1, GDK_KEY_Escape);
    PumpPending();
    stillShown = form_.get_visible();
    SendDelete(form_);
  });
  EXPECT_EQ(form_.run(), Gtk::RESPONSE_DELETE_EVENT);
  shown.disconnect();
  EXPECT_TRUE(stillShown);
  EXPECT_EQ(base_.Cell(Catalogue::kDate, 2), Catalogue::kPending);
}

// The answers convert their texts as Add does, with the same message naming the box.
TEST_F(TForm2Test, TextTheCatalogueCannotHoldIsRefusedAndWritesNothing) {
  struct Case {
    Gtk::Entry* box;
    const char* message;
  } cases[] = {
      {&form_.Edit1, "Символ «✓» нельзя сохранить в каталоге (поле «Адрес»)"},
      {form_.ComboBox1.get_entry(), "Символ «✓» нельзя сохранить в каталоге (поле «Тип»)"},
      {&form_.Edit2, "Символ «✓» нельзя сохранить в каталоге (поле «Заметки»)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    failures_.clear();
    const std::vector<std::string> before = Row(2);
    bool stillShown = false;
    auto shown = OnEachShow(form_, [&] {
      FillBoxes();
      c.box->set_text(c.box->get_text() + " ✓");
      form_.BitBtn1.clicked();
      stillShown = form_.get_visible();
      SendDelete(form_);
    });
    form_.run();
    shown.disconnect();
    EXPECT_TRUE(stillShown);
    EXPECT_EQ(Row(2), before);
    EXPECT_EQ(failures_, std::vector<std::string>{c.message});
  }
}

TEST_F(TForm2Test, CounterNotNamingARecordRowWritesNothing) {
  struct Case {
    const char* counter;
    const char* message;
  } cases[] = {{"0", "Grid index out of range"},
               {"4", "Grid index out of range"},
               {"x1", "'x1' is not a valid integer value"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    failures_.clear();
    counter_.set_text(c.counter);
    const std::vector<std::string> header = Row(0), trailing = Row(4);
    form_.BitBtn2.clicked();
    form_.BitBtn1.clicked();
    EXPECT_EQ(Row(0), header);
    EXPECT_EQ(Row(4), trailing);
    EXPECT_EQ(failures_, std::vector<std::string>(2, c.message));
  }
}

}  // namespace
}  // namespace tarvik::test
