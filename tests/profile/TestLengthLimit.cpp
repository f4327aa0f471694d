#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/entry.h>

#include <string>
#include <utility>
#include <vector>

#include "profile/LengthLimit.h"
#include "tests/support/Ui.h"

namespace tarvik {
namespace {

class LengthLimitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.add(entry_);
    test::ShowAndWait(window_);
    entry_.grab_focus();
    test::PumpPending();
  }

  void Type(guint keyval, int times) {
    for (int i = 0; i < times; ++i) test::SendKey(entry_, keyval);
  }

  void Paste(const Glib::ustring& text) {
    auto clipboard = Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD);
    clipboard->set_text(text);
    g_signal_emit_by_name(entry_.gobj(), "paste-clipboard");
    // The entry's request for the text is answered before this later one, so once this returns
    // the paste has been done (or refused).
    clipboard->wait_for_text();
    test::PumpPending();
  }

  Gtk::Window window_;
  Gtk::Entry entry_;
};

TEST_F(LengthLimitTest, TypingStopsAtTheLimit) {
  LengthLimit::Attach(entry_, 5);
  Type(GDK_KEY_a, 7);
  EXPECT_EQ(entry_.get_text(), "aaaaa");
  test::SendKey(entry_, GDK_KEY_BackSpace);
  Type(GDK_KEY_b, 2);
  EXPECT_EQ(entry_.get_text(), "aaaab");
}

TEST_F(LengthLimitTest, PasteIsCutToWhatFitsInCharacters) {
  LengthLimit::Attach(entry_, 5);
  std::vector<std::pair<int, int>> cuts;  // offered, kept
  LengthLimit::signal_cut(entry_).connect(
      [&](int offered, int kept) { cuts.emplace_back(offered, kept); });
  LengthLimit::SetTextUnlimited(entry_, "аб");
  entry_.set_position(-1);
  Paste("вгдеж");
  EXPECT_EQ(entry_.get_text(), "абвгд");
  EXPECT_EQ(entry_.get_position(), 5);

  // Pasting over a selection makes room first.
  entry_.select_region(0, -1);
  Paste("1234567");
  EXPECT_EQ(entry_.get_text(), "12345");
  // What fits whole is no cut; a key with no room left is one of nothing kept.
  entry_.select_region(4, -1);
  Paste("x");
  Type(GDK_KEY_y, 1);
  const std::vector<std::pair<int, int>> told = {{5, 3}, {7, 5}, {1, 0}};
  EXPECT_EQ(cuts, told);
  EXPECT_EQ(LengthLimit::MaxChars(entry_), 5);
}

TEST_F(LengthLimitTest, ALongerTextFromTheProgramIsKeptWholeButCannotGrow) {
  LengthLimit::Attach(entry_, 255);
  const Glib::ustring loaded(300, 'x');
  LengthLimit::SetTextUnlimited(entry_, loaded);
  EXPECT_EQ(entry_.get_text(), loaded);
  entry_.set_position(-1);
  Type(GDK_KEY_y, 1);
  Paste("zz");
  EXPECT_EQ(entry_.get_text(), loaded);
  test::SendKey(entry_, GDK_KEY_BackSpace);
  EXPECT_EQ(entry_.get_text().length(), 299u);
}

TEST_F(LengthLimitTest, EntriesWithoutALimitTakeAnything) {
  LengthLimit::SetTextUnlimited(entry_, "free");
  entry_.set_position(-1);
  Paste(Glib::ustring(1000, 'q'));
  EXPECT_EQ(entry_.get_text().length(), 1004u);
}

}  // namespace
}  // namespace tarvik
