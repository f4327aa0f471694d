// The address box's prefixes ("http://" when the window opens, "http://www." after an Add): a
// paste over either replaces it, never doubling a scheme, and an Add of only the prefix, or of
// nothing, is refused with a word naming the box.
#include "app/AddressBoxPaste.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "tests/app/PageAccess.h"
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
    OnCatalogue(*form).EURL.set_text("http://first-catalog.test/");
    OnCatalogue(*form).BitBtn1.clicked();
  }
  void PasteInto(const std::string& box, const std::string& clip) {
    OnCatalogue(*form).EURL.set_text(box);
    OnCatalogue(*form).EURL.grab_focus();
    OnCatalogue(*form).EURL.set_position(-1);
    SetClipboard(clip);
    SendKey(OnCatalogue(*form).EURL, GDK_KEY_v, GDK_CONTROL_MASK);
  }

  tarvik::test::MessageBoxWatcher boxes;
  std::unique_ptr<TForm1> form;
};

TEST_F(AddressBoxPasteTest, APasteReplacesTheBarePrefixOnly) {
  ASSERT_EQ(OnCatalogue(*form).EURL.get_text(), "http://www.");
  struct Case {
    std::string box, clip, result;
  };
  for (const Case& c :
       {Case{"http://www.", "http://second-catalog.test/add", "http://second-catalog.test/add"},
        Case{"http://www.", "https://secure-catalog.test/add", "https://secure-catalog.test/add"},
        Case{"http://www.", "www.third-catalog.test/", "http://www.third-catalog.test/"},
        Case{"http://www.", "fourth-catalog.test", "http://www.fourth-catalog.test"},
        Case{"http://www.", "//relative-catalog.test/", "http://relative-catalog.test/"},
        Case{"http://www.fi", "fth.test", "http://www.fifth.test"},
        // The prefix the window opens with.
        Case{"http://", "http://pasted-dir.example/add", "http://pasted-dir.example/add"},
        Case{"http://", " HTTPS://Secure-Dir.example/\n", "HTTPS://Secure-Dir.example/"},
        Case{"http://", "www.www-dir.example", "http://www.www-dir.example"},
        Case{"http://", "bare-dir.example/add.php", "http://bare-dir.example/add.php"},
        Case{"http://", "//relative-dir.example/", "http://relative-dir.example/"},
        Case{"http://b", "are.example", "http://bare.example"}}) {
    PasteInto(c.box, c.clip);
    EXPECT_TRUE(PumpUntil([&] { return OnCatalogue(*form).EURL.get_text() == c.result; }, 5000))
        << "'" << c.clip << "' over '" << c.box << "' gave " << OnCatalogue(*form).EURL.get_text();
  }
  // Shift+Insert pastes the same way.
  OnCatalogue(*form).EURL.set_text("http://www.");
  SetClipboard("https://sixth-catalog.test/");
  SendKey(OnCatalogue(*form).EURL, GDK_KEY_Insert, GDK_SHIFT_MASK);
  EXPECT_TRUE(PumpUntil(
      [&] { return OnCatalogue(*form).EURL.get_text() == "https://sixth-catalog.test/"; }));
  EXPECT_TRUE(boxes.Boxes().empty());
}

// As the window opens, the box holds "http://": an address pasted and added is stored as it was
// copied.
using AddressBoxPasteAtStartTest = tarvik::test::WindowTest;

TEST_F(AddressBoxPasteAtStartTest, APastedAddressIsAddedAsItWasCopied) {
  tarvik::test::MessageBoxWatcher boxes;
  const std::unique_ptr<TForm1> form = Open();
  ASSERT_EQ(OnCatalogue(*form).EURL.get_text(), "http://");
  // The focus selects the whole text, which a paste would replace anyway; a click into the box
  // leaves the cursor after the prefix instead.
  OnCatalogue(*form).EURL.grab_focus();
  OnCatalogue(*form).EURL.set_position(-1);
  SetClipboard("http://pasted-dir.example/add");
  SendKey(OnCatalogue(*form).EURL, GDK_KEY_v, GDK_CONTROL_MASK);
  ASSERT_TRUE(PumpUntil(
      [&] { return OnCatalogue(*form).EURL.get_text() == "http://pasted-dir.example/add"; }, 5000))
      << OnCatalogue(*form).EURL.get_text();
  SendKey(OnCatalogue(*form).EURL, GDK_KEY_Return);
  ASSERT_TRUE(PumpUntil([&] { return form->View().Base().RowCount() == 3; }, 5000));
  const std::string url = dir.Read("url.rtf");
  EXPECT_NE(url.find("\r\nhttp://pasted-dir.example/add\r\n"), std::string::npos) << url;
  EXPECT_EQ(url.find("http://http"), std::string::npos) << url;
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(AddressBoxPasteTest, AnAddOfThePrefixOrOfNothingIsRefusedAndNothingIsWritten) {
  const std::string url = dir.Read("url.rtf");
  for (const char* text : {"http://www.", "   "}) {
    boxes.Clear();
    OnCatalogue(*form).EURL.set_text(text);
    OnCatalogue(*form).Zamet.set_text("заметка");
    OnCatalogue(*form).Zamet.grab_focus();
    SendKey(OnCatalogue(*form).Zamet, GDK_KEY_Return);
    ASSERT_EQ(boxes.Boxes().size(), 1u) << text;
    EXPECT_NE(boxes.Boxes()[0].text.find("«Адрес»"), std::string::npos) << boxes.Boxes()[0].text;
    EXPECT_EQ(form->View().Base().RowCount(), 3);
    EXPECT_EQ(dir.Read("url.rtf"), url);
    // What the user typed stays for correcting.
    EXPECT_EQ(OnCatalogue(*form).Zamet.get_text(), "заметка");
  }
}

}  // namespace
