/*
 * Tests that SingleLineEntry::Attach makes a Gtk::Entry turn each line break in inserted or pasted
 * text into one space, while typed keys pass through unchanged.
 */
#include "catalogue/SingleLineEntry.h"

#include <gtest/gtest.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/entry.h>
#include <gtkmm/window.h>

#include "tests/support/Ui.h"

namespace tarvik {
namespace {

class SingleLineEntryTest : public ::testing::Test {
 protected:
  // The entry is attached and the window shown and waited for before any test runs, so the entry
  // is realized and can take focus, pastes and key events.
  SingleLineEntryTest() {
    window.add(entry);
    SingleLineEntry::Attach(entry);
    test::ShowAndWait(window);
  }

  Gtk::Window window;
  Gtk::Entry entry;
};

TEST_F(SingleLineEntryTest, InsertedLineBreaksBecomeSpaces) {
  // "\r\n" becomes one space, not two, while a lone "\n" or "\r" also becomes one space.
  entry.set_text("a\r\nb\nc\rd");
  EXPECT_EQ(entry.get_text(), "a b c d");

  entry.set_text("ab");
  int position = 1;
  // The three inserted characters stay three after the break becomes a space, so the cursor moves
  // from 1 to 4.
  entry.insert_text("x\ny", -1, position);
  EXPECT_EQ(entry.get_text(), "ax yb");
  EXPECT_EQ(position, 4);

  entry.set_text("адрес");
  EXPECT_EQ(entry.get_text(), "адрес");
}

TEST_F(SingleLineEntryTest, PastedTextKeepsEverythingAfterTheBreak) {
  entry.set_text("");
  entry.grab_focus();
  Gtk::Clipboard::get()->set_text("http://site.ru/\r\nсайт\n");
  entry.paste_clipboard();
  // Pasting is asynchronous, so the test pumps events until text arrives; the trailing "\n"
  // becomes a trailing space.
  ASSERT_TRUE(test::PumpUntil([&] { return !entry.get_text().empty(); }));
  EXPECT_EQ(entry.get_text(), "http://site.ru/ сайт ");
}

TEST_F(SingleLineEntryTest, TypingIsUntouched) {
  entry.set_text("");
  entry.grab_focus();
  test::SendKey(entry, GDK_KEY_h);
  test::SendKey(entry, GDK_KEY_space);
  test::SendKey(entry, GDK_KEY_i);
  EXPECT_EQ(entry.get_text(), "h i");
}

}  // namespace
}  // namespace tarvik
