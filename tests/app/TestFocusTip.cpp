// A glyph button's tooltip comes as soon as the keyboard reaches it and goes when the focus
// leaves or the button is pressed; what a screen reader says of the button stays.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/window.h>

#include "app/FocusTip.h"
#include "tests/support/Ui.h"

namespace tarvik {
namespace {

TEST(FocusTip, ShowsTheTooltipWhileTheButtonHasTheFocus) {
  Gtk::Window window;
  Gtk::Box box(Gtk::ORIENTATION_HORIZONTAL);
  Gtk::Entry before;
  Gtk::Button next;
  next.set_image_from_icon_name("go-next");
  next.set_tooltip_text("Следующий сайт");
  next.get_accessible()->set_name("Следующий сайт");
  box.add(before);
  box.add(next);
  window.add(box);
  FocusTip tip(next);
  test::ShowAndWait(window);
  before.grab_focus();
  EXPECT_FALSE(tip.Shown());

  test::SendKey(before, GDK_KEY_Tab);
  ASSERT_TRUE(next.is_focus());
  EXPECT_TRUE(tip.Shown());
  EXPECT_EQ(tip.Text(), "Следующий сайт");
  EXPECT_EQ(next.get_accessible()->get_name(), "Следующий сайт");
  EXPECT_TRUE(next.is_focus()) << "the tip took the focus";

  next.clicked();
  EXPECT_FALSE(tip.Shown());

  before.grab_focus();
  next.grab_focus();
  EXPECT_TRUE(tip.Shown());
  before.grab_focus();
  EXPECT_FALSE(tip.Shown());
}

}  // namespace
}  // namespace tarvik
