#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "app/WindowKeys.h"
#include "tests/app/PageAccess.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"

using tarvik::WindowKeys;
using tarvik::test::PumpPending;
using tarvik::test::SendKeyAt;

namespace {

// A window whose key preview is a small table; each action notes its name.
class WindowKeysTest : public ::testing::Test {
 protected:
  WindowKeysTest() {
    window_.add(entry_);
    window_.signal_key_press_event().connect([this](GdkEventKey* e) { return keys_.Handle(e); },
                                             false);
    keys_.Add({GDK_KEY_f, WindowKeys::kCtrl, nullptr, Note("Ctrl+F")});
    keys_.Add(
        {GDK_KEY_l, WindowKeys::kCtrlShift, [this] { return enabled_; }, Note("Ctrl+Shift+L")});
    keys_.Add({GDK_KEY_3, WindowKeys::kCtrl, nullptr, Note("Ctrl+3")});
    keys_.Add({GDK_KEY_Tab, WindowKeys::kCtrlShift, nullptr, Note("Ctrl+Shift+Tab")});
    keys_.Add({GDK_KEY_Return, WindowKeys::kNone, nullptr, Note("Enter")});
    tarvik::test::ShowAndWait(window_);
  }

  std::function<bool()> Note(std::string name) {
    return [this, name] {
      ran_.push_back(name);
      return true;
    };
  }

  Gtk::Window window_;
  Gtk::Entry entry_;
  WindowKeys keys_;
  bool enabled_ = true;
  std::vector<std::string> ran_;
};

// What a press gives under a Latin layout and under a Russian one (the Cyrillic letter of the
// same key), and what must not match: another key's letter, other modifiers, the action's
// condition not met.
TEST_F(WindowKeysTest, KeysMatchByCharacterAndByPlace) {
  struct Case {
    const char* name;
    guint keyval, placeOf, state;
    bool enabled;
    std::vector<std::string> ran;
  } cases[] = {
      {"LatinF", GDK_KEY_f, GDK_KEY_f, GDK_CONTROL_MASK, true, {"Ctrl+F"}},
      {"CapsLockF", GDK_KEY_F, GDK_KEY_f, GDK_CONTROL_MASK | GDK_LOCK_MASK, true, {"Ctrl+F"}},
      {"RussianA", GDK_KEY_Cyrillic_a, GDK_KEY_f, GDK_CONTROL_MASK, true, {"Ctrl+F"}},
      {"RussianAOnAnotherKey", GDK_KEY_Cyrillic_a, GDK_KEY_g, GDK_CONTROL_MASK, true, {}},
      {"RussianDe",
       GDK_KEY_Cyrillic_DE,
       GDK_KEY_l,
       GDK_CONTROL_MASK | GDK_SHIFT_MASK,
       true,
       {"Ctrl+Shift+L"}},
      {"ConditionNotMet",
       GDK_KEY_Cyrillic_DE,
       GDK_KEY_l,
       GDK_CONTROL_MASK | GDK_SHIFT_MASK,
       false,
       {}},
      {"ExtraAlt", GDK_KEY_f, GDK_KEY_f, GDK_CONTROL_MASK | GDK_MOD1_MASK, true, {}},
      {"NoCtrl", GDK_KEY_Cyrillic_a, GDK_KEY_f, 0, true, {}},
      {"Digit", GDK_KEY_3, GDK_KEY_3, GDK_CONTROL_MASK, true, {"Ctrl+3"}},
      {"LeftTab",
       GDK_KEY_ISO_Left_Tab,
       GDK_KEY_Tab,
       GDK_CONTROL_MASK | GDK_SHIFT_MASK,
       true,
       {"Ctrl+Shift+Tab"}},
      {"KeypadEnter", GDK_KEY_KP_Enter, GDK_KEY_KP_Enter, 0, true, {"Enter"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ran_.clear();
    enabled_ = c.enabled;
    SendKeyAt(entry_, c.keyval, c.placeOf, c.state);
    EXPECT_EQ(ran_, c.ran);
  }
}

// The window's own table: Ctrl+F opens the find bar and Ctrl+Shift+L fills, with a Russian
// layout on as with a Latin one.
TEST(MainWindowKeys, CtrlFAndCtrlShiftLWorkInARussianLayout) {
  tarvik::test::TempDir dir;
  TForm1 form(dir.Path());
  tarvik::test::ShowAndWait(form);
  ASSERT_FALSE(OnCatalogue(form).findBar.get_visible());
  SendKeyAt(OnCatalogue(form).EURL, GDK_KEY_Cyrillic_a, GDK_KEY_f, GDK_CONTROL_MASK);
  EXPECT_TRUE(OnCatalogue(form).findBar.get_visible());
  EXPECT_TRUE(OnCatalogue(form).EFind.is_focus());

  int fills = 0;
  OnBrowser(form).BitBtn20.signal_clicked().connect([&] { ++fills; });
  InView(form).PageControl1.set_current_page(tarvik::ProjectView::kBrowserPage);
  PumpPending();
  SendKeyAt(OnBrowser(form).CBURL, GDK_KEY_Cyrillic_DE, GDK_KEY_l,
            GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  EXPECT_EQ(fills, 1);
  // Only on the browser page.
  InView(form).PageControl1.set_current_page(tarvik::ProjectView::kCataloguePage);
  PumpPending();
  SendKeyAt(OnCatalogue(form).EURL, GDK_KEY_Cyrillic_DE, GDK_KEY_l,
            GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  EXPECT_EQ(fills, 1);
}

}  // namespace
