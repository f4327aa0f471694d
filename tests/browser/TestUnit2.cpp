/*
 * Tests TForm2, the modal dialog that asks whether registering with a catalogue worked. Each test
 * hooks the dialog's show through OnEachShow, acts on the widgets while Ask runs its own loop, and
 * disconnects the hook afterwards so the next Ask in the same test is not driven by it. Ask is
 * given a WalkQuestion whose address, type and notes fill the three boxes. It returns a WalkReply
 * holding the answer and the boxes' texts. Text the dialog refuses goes to the callback passed at
 * construction, which collects it in failures_.
 */
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <string>
#include <vector>

#include "browser/Unit2.h"
#include "tests/browser/DialogAnswers.h"
#include "tests/support/Ui.h"

namespace tarvik::test {
namespace {

class TForm2Test : public ::testing::Test {
 protected:
  // The owner window is shown and waited for before any test opens the dialog over it.
  TForm2Test() { ShowAndWait(owner_); }

  // Asks about a record with `fill` done to its boxes, then `answer` given from the loop.
  WalkReply AskWith(const std::function<void()>& fill, Answer answer) {
    // The hook runs once the dialog shows, inside Ask: `fill` edits the boxes, then `answer`
    // closes it. It is disconnected after Ask returns, so a later Ask in the same loop is not
    // filled and answered twice.
    auto shown = OnEachShow(form_, [&] {
      fill();
      Give(form_, answer);
    });
    const WalkReply reply = form_.Ask(question_);
    shown.disconnect();
    return reply;
  }

  void FillBoxes() {
    form_.Edit1.set_text("http://reached.example/done");
    form_.ComboBox1.get_entry()->set_text("счетчик(рейтинг)");
    form_.Edit2.set_text("новая заметка");
  }

  // The order address, type, notes matches the `edited` and `none` vectors the cases compare
  // against.
  static std::vector<std::string> Boxes(const WalkReply& reply) {
    return {reply.address, reply.type, reply.notes};
  }

  WalkQuestion question_{2, "http://site2/", "каталог", "заметка"};
  Gtk::Window owner_;
  std::vector<std::string> failures_;
  // Members are built in declaration order, so owner_ and failures_ already exist when form_ takes
  // a reference to the one and a callback into the other.
  TForm2 form_{owner_, [this](const std::string& m) { failures_.push_back(m); }};
};

// The dialog starts hidden and modal, with a fixed default size of 477 by 164.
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

// One form_ serves every case in turn. Yes, Enter and "Не буду" return the edited boxes; No
// returns three empty strings; the close box returns kNone and empty strings.
TEST_F(TForm2Test, ShowsTheQuestionAndEachAnswerReturnsTheBoxes) {
  const std::vector<std::string> edited = {"http://reached.example/done", "счетчик(рейтинг)",
                                           "новая заметка"};
  const std::vector<std::string> none = {"", "", ""};
  struct Case {
    const char* name;
    Answer answer;
    WalkAnswer given;
    std::vector<std::string> boxes;
  } cases[] = {{"Yes", Answer::kYes, WalkAnswer::kYes, edited},
               {"EnterPressesYes", Answer::kEnter, WalkAnswer::kYes, edited},
               {"WontDoGivesTheBoxesAsYesDoes", Answer::kWontDo, WalkAnswer::kWontDo, edited},
               {"NoDropsTheBoxes", Answer::kNo, WalkAnswer::kNo, none},
               {"CloseBoxGivesNothing", Answer::kCloseBox, WalkAnswer::kNone, none}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> shown;
    const WalkReply reply = AskWith(
        [&] {
          shown = {form_.Edit1.get_text(), form_.ComboBox1.get_entry_text(),
                   form_.Edit2.get_text()};
          FillBoxes();
        },
        c.answer);
    // `shown` is read before FillBoxes. From the second case on, the boxes still hold the last
    // case's edits, so this proves each Ask reloads the question's values.
    EXPECT_EQ(shown, (std::vector<std::string>{"http://site2/", "каталог", "заметка"}));
    EXPECT_FALSE(form_.get_visible());
    EXPECT_EQ(reply.answer, c.given);
    EXPECT_EQ(Boxes(reply), c.boxes);
  }
  // No case's text was refused.
  EXPECT_TRUE(failures_.empty());
}

// Escape is sent to the address box and pending events are pumped so the key is handled before
// visibility is read. SendDelete then closes the dialog so Ask returns, which gives kNone.
TEST_F(TForm2Test, EscapeDoesNotCloseIt) {
  bool stillShown = false;
  auto shown = OnEachShow(form_, [&] {
    SendKey(form_.Edit1, GDK_KEY_Escape);
    PumpPending();
    stillShown = form_.get_visible();
    SendDelete(form_);
  });
  EXPECT_EQ(form_.Ask(question_).answer, WalkAnswer::kNone);
  shown.disconnect();
  EXPECT_TRUE(stillShown);
}

// With the catalogue's answer read, its line names it and its suggested button is the default
// with the focus: a stray key leaves the address alone and Enter gives the suggestion. Without a
// suggestion the dialog opens as ever, the focus in the address box and "Да" the default.
TEST_F(TForm2Test, TheAnswerReadIsShownAndItsButtonTakesEnter) {
  // `focus` is the widget expected to hold the focus when the dialog shows, `byDefault` the
  // default button, and `enter` the answer Return gives. A suggested answer moves both focus and
  // default to its button. With no suggestion, including the unread "не понят" line, Edit1 keeps
  // the focus and BitBtn1 stays the default.
  const struct {
    const char* text;
    WalkAnswer suggested;
    Gtk::Widget* focus;
    Gtk::Button* byDefault;
    WalkAnswer enter;
  } cases[] = {
      {"Ответ каталога: принято \"Ваш сайт добавлен.\"", WalkAnswer::kYes, &form_.BitBtn1,
       &form_.BitBtn1, WalkAnswer::kYes},
      {"Ответ каталога: ошибка в форме \"Неверный код.\"", WalkAnswer::kNo, &form_.BitBtn2,
       &form_.BitBtn2, WalkAnswer::kNo},
      {"Ответ каталога: платно \"Размещение платное.\"", WalkAnswer::kWontDo, &form_.BitBtn3,
       &form_.BitBtn3, WalkAnswer::kWontDo},
      {"Ответ каталога: не понят", WalkAnswer::kNone, &form_.Edit1, &form_.BitBtn1,
       WalkAnswer::kYes},
      {"", WalkAnswer::kNone, &form_.Edit1, &form_.BitBtn1, WalkAnswer::kYes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WalkQuestion question = question_;
    question.answerText = c.text;
    question.suggested = c.suggested;
    bool labelShown = false, focused = false, isDefault = false;
    std::string label, name, address;
    auto shown = OnEachShow(form_, [&] {
      labelShown = form_.answerText.get_visible();
      label = form_.answerText.get_text();
      name = form_.answerText.get_accessible()->get_name();
      focused = form_.get_focus() == c.focus;
      isDefault = c.byDefault->has_default();
      Gtk::Widget* focus = form_.get_focus();
      // The stray "x" is sent only when a button has the focus; the check further down then shows
      // the address box was left unchanged.
      if (c.suggested != WalkAnswer::kNone) SendKey(*focus, GDK_KEY_x);
      address = form_.Edit1.get_text();
      // Return goes to whatever holds the focus, so the answer comes from the focused or default
      // button and ends Ask.
      SendKey(*form_.get_focus(), GDK_KEY_Return);
    });
    const WalkReply reply = form_.Ask(question);
    shown.disconnect();
    // The answer line is visible only for non-empty text, and then both its text and its
    // accessible name equal it.
    EXPECT_EQ(labelShown, *c.text != '\0');
    if (*c.text) {
      EXPECT_EQ(label, c.text);
      EXPECT_EQ(name, c.text);
    }
    EXPECT_TRUE(focused);
    EXPECT_TRUE(isDefault);
    if (c.suggested != WalkAnswer::kNone) {
      EXPECT_EQ(address, question_.address);
    }
    EXPECT_EQ(reply.answer, c.enter);
  }
}

// The answers convert their texts as Add does, with the same message naming the box, while the
// dialog stays open for the user to mend them.
TEST_F(TForm2Test, TextTheCatalogueCannotHoldIsRefusedAndWritesNothing) {
  // Each case appends "✓" to one box and presses "Да". The dialog must stay shown and report
  // exactly one message naming that box; closing it afterwards gives kNone.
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
    // failures_ is cleared for each case so that each one expects only its own message.
    failures_.clear();
    bool stillShown = false;
    auto shown = OnEachShow(form_, [&] {
      FillBoxes();
      c.box->set_text(c.box->get_text() + " ✓");
      form_.BitBtn1.clicked();
      stillShown = form_.get_visible();
      SendDelete(form_);
    });
    const WalkReply reply = form_.Ask(question_);
    shown.disconnect();
    EXPECT_TRUE(stillShown);
    EXPECT_EQ(reply.answer, WalkAnswer::kNone);
    EXPECT_EQ(failures_, std::vector<std::string>{c.message});
  }
}

}  // namespace
}  // namespace tarvik::test
