// The address box after an Add: a paste replaces the bare "http://www.", and an Add of only that
// prefix, or of nothing, is refused with a word naming the box.
#include "app/AddressBoxPaste.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/Ui.h"

using tarvik::test::PumpUntil;
using tarvik::test::SendKey;
using tarvik::test::SetClipboard;

namespace {

class AddressBoxPasteTest : public tarvik::test::WindowTest {
 protected:
  AddressBoxPasteTest() {
    form = Open();
    form->EURL.set_text("http://first-catalog.test/");
    form->BitBtn1.clicked();
  }
  void PasteInto(const std::string& box, const std::string& clip) {
    form->EURL.set_text(box);
    form->EURL.grab_focus();
    form->EURL.set_position(-1);
    SetClipboard(clip);
    SendKey(form->EURL, GDK_KEY_v, GDK_CONTROL_MASK);
  }

  tarvik::test::MessageBoxWatcher boxes;
  std::unique_ptr<TForm1> form;
};

TEST_F(AddressBoxPasteTest, APasteReplacesTheBarePrefixOnly) {
  ASSERT_EQ(form->EURL.get_text(), "http://www.");
  struct Case {
    std::string box, clip, result;
  };
  for (const Case& c :
       {Case{"http://www.", "http://second-catalog.test/add", "http://second-catalog.test/add"},
        Case{"http://www.", "www.third-catalog.test/", "http://www.third-catalog.test/"},
        Case{"http://www.", "fourth-catalog.test", "http://www.fourth-catalog.test"},
        Case{"http://www.fi", "fth.test", "http://www.fifth.test"}}) {
    PasteInto(c.box, c.clip);
    EXPECT_TRUE(PumpUntil([&] { return form->EURL.get_text() == c.result; }, 5000))
        << c.clip << " gave " << form->EURL.get_text();
  }
  // Shift+Insert pastes the same way.
  form->EURL.set_text("http://www.");
  SetClipboard("https://sixth-catalog.test/");
  SendKey(form->EURL, GDK_KEY_Insert, GDK_SHIFT_MASK);
  EXPECT_TRUE(PumpUntil([&] { return form->EURL.get_text() == "https://sixth-catalog.test/"; }));
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(AddressBoxPasteTest, AnAddOfThePrefixOrOfNothingIsRefusedAndNothingIsWritten) {
  const std::string url = dir.Read("url.rtf");
  for (const char* text : {"http://www.", "   "}) {
    boxes.Clear();
    form->EURL.set_text(text);
    form->Zamet.set_text("заметка");
    form->Zamet.grab_focus();
    SendKey(form->Zamet, GDK_KEY_Return);
    ASSERT_EQ(boxes.Boxes().size(), 1u) << text;
    EXPECT_NE(boxes.Boxes()[0].text.find("«Адрес»"), std::string::npos) << boxes.Boxes()[0].text;
    EXPECT_EQ(form->Base().RowCount(), 3);
    EXPECT_EQ(dir.Read("url.rtf"), url);
    // What the user typed stays for correcting.
    EXPECT_EQ(form->Zamet.get_text(), "заметка");
  }
}

}  // namespace
