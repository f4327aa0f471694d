// Completion in the address box from the history, with real key presses: the first item that
// begins with the typed text, letter case ignored; the program's own texts are not completed.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <string>

#include "browser/AddressCompletion.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/support/Ui.h"

namespace tarvik::test {
namespace {

class AddressCompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Visited in this order, so the newest is first.
    for (const char* url :
         {"http://catalog.example/add", "http://Search.example/submit", "http://старт.example/"}) {
      page.navigation.CppWebBrowser1BeforeNavigate2(url);
    }
    entry().grab_focus();
    entry().set_text("");
    PumpPending();
  }

  Gtk::Entry& entry() { return *page.CBURL.get_entry(); }

  void Type(const std::string& text) {
    for (gunichar c : Glib::ustring(text)) {
      SendKey(entry(), gdk_unicode_to_keyval(c));
      PumpPending();
    }
  }

  // The box's text with the selected part in brackets.
  std::string Shown() {
    const Glib::ustring text = entry().get_text();
    int start = 0, end = 0;
    if (!entry().get_selection_bounds(start, end)) return text;
    return text.substr(0, start) + "[" + text.substr(start, end - start) + "]" + text.substr(end);
  }

  BrowserPage page;
  AddressCompletion completion{page.CBURL, page.navigation.History()};
};

TEST_F(AddressCompletionTest, FirstItemBeginningWithTheTypedTextIgnoringCase) {
  Type("http://s");
  EXPECT_EQ(Shown(), "http://S[earch.example/submit]");
  // Typing on replaces the completed part and completes again.
  Type("ea");
  EXPECT_EQ(Shown(), "http://Sea[rch.example/submit]");
  // Enter navigates to the whole address.
  EXPECT_EQ(page.CBURL.get_entry_text(), "http://Search.example/submit");
}

TEST_F(AddressCompletionTest, NewestItemWinsAndCyrillicCaseIsIgnored) {
  Type("H");
  EXPECT_EQ(Shown(), "h[ttp://старт.example/]");
  entry().set_text("");
  Type("http://С");
  EXPECT_EQ(Shown(), "http://с[тарт.example/]");
}

TEST_F(AddressCompletionTest, DeletingAndTypingInsideAreLeftAlone) {
  Type("http://c");
  EXPECT_EQ(Shown(), "http://c[atalog.example/add]");
  SendKey(entry(), GDK_KEY_BackSpace);
  PumpPending();
  EXPECT_EQ(Shown(), "http://c");
  // In the middle of the text nothing is added.
  entry().set_position(0);
  Type("x");
  EXPECT_EQ(Shown(), "xhttp://c");
  // No item begins with it.
  entry().set_text("");
  Type("ftp");
  EXPECT_EQ(Shown(), "ftp");
}

TEST_F(AddressCompletionTest, TextsThatTheProgramPutsAreNotCompleted) {
  // The walk puts a catalogue address into the box, the history update an item's text.
  entry().set_text("http://c");
  PumpPending();
  EXPECT_EQ(Shown(), "http://c");
  page.navigation.CppWebBrowser1BeforeNavigate2("http://catalog.example/");
  PumpPending();
  EXPECT_EQ(Shown(), "http://catalog.example/");
}

}  // namespace
}  // namespace tarvik::test
