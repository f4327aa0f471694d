// The main window on a small screen (1024 x 600) under a larger desktop text: the window fits the
// screen's work area, and on every page Tab goes from the page's tab through every control that
// takes the focus, each one scrolled into sight as it gets it. GDK_DPI_SCALE is read once when GDK
// starts, so each scale runs in a process of its own, on an X server of its own.
#include <gdk/gdkkeysyms.h>
#include <gdkmm/display.h>
#include <gdkmm/monitor.h>
#include <gtest/gtest.h>
#include <gtkmm/settings.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "tests/app/CaptionChecks.h"
#include "tests/app/OwnScreen.h"
#include "tests/app/PageAccess.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"

using tarvik::test::Describe;
using tarvik::test::InWindow;
using tarvik::test::PumpUntil;

namespace {

struct TextScale {
  const char* name;
  const char* scale;
};

class TForm1OnASmallScreen : public ::testing::TestWithParam<TextScale> {};

TEST_P(TForm1OnASmallScreen, FitsAndTabBringsEveryControlIntoSight) {
  if (tarvik::test::InChildTest()) GTEST_SKIP() << "runs in the parent";
  tarvik::test::OwnScreen screen("1024x600x24");
  std::string output;
  EXPECT_TRUE(tarvik::test::RunChildTests(
      "TForm1SmallScreenAndLargerText.*",
      {"DISPLAY=" + screen.Display(), std::string("GDK_DPI_SCALE=") + GetParam().scale}, &output))
      << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Scales, TForm1OnASmallScreen,
                         ::testing::Values(TextScale{"OneAndAQuarter", "1.25"},
                                           TextScale{"OneAndAHalf", "1.5"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every control under `widget` that a person can give the focus to: shown, sensitive and taking
// the focus. A control's own parts (a combo box's button, a grid's headers) are its own business.
void Focusable(GtkWidget* widget, std::vector<GtkWidget*>& found) {
  if (!gtk_widget_is_drawable(widget) || !gtk_widget_is_sensitive(widget)) return;
  if (gtk_widget_get_can_focus(widget)) found.push_back(widget);
  if (!GTK_IS_CONTAINER(widget)) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = children; c; c = c->next) Focusable(GTK_WIDGET(c->data), found);
  g_list_free(children);
}

// What of `widget` a person sees: its place in the window, cut by the window and by every pane
// that scrolls it.
GdkRectangle Seen(GtkWidget* widget) {
  GdkRectangle seen = InWindow(widget);
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  for (GtkWidget* up = gtk_widget_get_parent(widget); up; up = gtk_widget_get_parent(up)) {
    if (!GTK_IS_VIEWPORT(up) && !GTK_IS_SCROLLED_WINDOW(up) && up != toplevel) continue;
    GdkRectangle pane = InWindow(up);
    if (up == toplevel) pane.x = pane.y = 0;
    if (!gdk_rectangle_intersect(&seen, &pane, &seen)) return {0, 0, 0, 0};
  }
  return seen;
}

// Whether as much of `widget` is seen as the panes around it can show: all of it, or, where it
// is larger than they are, all they can show of it.
bool InSight(GtkWidget* widget) {
  const GdkRectangle own = InWindow(widget);
  const GdkRectangle seen = Seen(widget);
  GdkRectangle room = InWindow(gtk_widget_get_toplevel(widget));
  room.x = room.y = 0;
  for (GtkWidget* up = gtk_widget_get_parent(widget); up; up = gtk_widget_get_parent(up)) {
    if (!GTK_IS_VIEWPORT(up) && !GTK_IS_SCROLLED_WINDOW(up)) continue;
    const GdkRectangle pane = InWindow(up);
    room.width = std::min(room.width, pane.width);
    room.height = std::min(room.height, pane.height);
  }
  return seen.width >= std::min(own.width, room.width) &&
         seen.height >= std::min(own.height, room.height);
}

GtkWidget* FocusOf(Gtk::Window& window) {
  Gtk::Widget* focus = window.get_focus();
  return focus ? GTK_WIDGET(focus->gobj()) : nullptr;
}

// Waits until the page process of `view` has dealt with what it was sent before: a Tab, or the
// focus coming in. It answers in order, so once a question asked now comes back, whatever that
// did to the focus (a link of the page focused, the focus handed on) has reached the window.
void SettlePage(GtkWidget* view) {
  auto answered = std::make_shared<bool>(false);
  webkit_web_view_can_execute_editing_command(
      WEBKIT_WEB_VIEW(view), WEBKIT_EDITING_COMMAND_COPY, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        webkit_web_view_can_execute_editing_command_finish(WEBKIT_WEB_VIEW(source), result,
                                                           nullptr);
        auto* flag = static_cast<std::shared_ptr<bool>*>(data);
        **flag = true;
        delete flag;
      },
      new std::shared_ptr<bool>(answered));
  PumpUntil([&] { return *answered; });
  tarvik::test::PumpPending();
}

// The control itself, or the one of `controls` that holds it (a web view's inner parts).
GtkWidget* ControlOf(GtkWidget* focus, const std::vector<GtkWidget*>& controls) {
  for (GtkWidget* w = focus; w; w = gtk_widget_get_parent(w)) {
    if (std::find(controls.begin(), controls.end(), w) != controls.end()) return w;
  }
  return focus;
}

TEST(TForm1SmallScreenAndLargerText, FitsAndTabBringsEveryControlIntoSight) {
  if (!tarvik::test::InChildTest()) GTEST_SKIP() << "run by TForm1OnASmallScreen";
  // The desktop's own font, as its settings give it.
  Gtk::Settings::get_default()->property_gtk_font_name() = "Sans 10";
  tarvik::test::TempDir dir;
  tarvik::test::MessageBoxWatcher boxes;
  auto form = tarvik::test::OpenWindow(dir);
  // The browser page is built once the window is on screen.
  InView(*form).PageControl1.set_current_page(tarvik::ProjectView::kBrowserPage);
  ASSERT_TRUE(PumpUntil([&] { return OnBrowser(*form).StatusBar1.get_mapped(); }));

  Glib::RefPtr<Gdk::Monitor> monitor = form->get_display()->get_monitor(0);
  ASSERT_TRUE(monitor);
  Gdk::Rectangle area;
  monitor->get_workarea(area);
  ASSERT_EQ(area.get_width(), 1024);
  ASSERT_EQ(area.get_height(), 600);

  GtkWidget* tabs = GTK_WIDGET(InView(*form).PageControl1.gobj());
  for (const int page : {tarvik::ProjectView::kCataloguePage, tarvik::ProjectView::kProfilePage,
                         tarvik::ProjectView::kBrowserPage}) {
    SCOPED_TRACE("page " + std::to_string(page));
    InView(*form).PageControl1.set_current_page(page);
    PumpUntil([] { return false; }, 300);
    int width = 0, height = 0;
    form->get_size(width, height);
    EXPECT_LE(width, area.get_width());
    EXPECT_LE(height, area.get_height());
    EXPECT_LE(form->get_allocated_width(), area.get_width());
    EXPECT_LE(form->get_allocated_height(), area.get_height());

    std::vector<GtkWidget*> controls;
    Focusable(GTK_WIDGET(InView(*form).PageControl1.get_nth_page(page)->gobj()), controls);
    ASSERT_FALSE(controls.empty());

    // Each control the focus comes to, seen as it comes: a web page hands the focus on from its
    // own process, a while after the Tab that did it.
    std::set<GtkWidget*> reached;
    std::string notInSight;
    std::string walk;  // where the focus went, for the failure's message
    sigc::connection watch = form->signal_set_focus().connect(
        [&](Gtk::Widget* focus) {
          walk += (focus ? Describe(GTK_WIDGET(focus->gobj())) : std::string("nothing")) + "\n";
          if (!focus || focus == &InView(*form).PageControl1) return;
          GtkWidget* control = ControlOf(GTK_WIDGET(focus->gobj()), controls);
          if (!reached.insert(control).second) return;
          if (!InSight(control))
            notInSight += Describe(control) + " " + tarvik::test::Size(InWindow(control)) +
                          ", seen " + tarvik::test::Size(Seen(control)) + "\n";
        },
        true);
    // From the page's tab, Tab by Tab until the focus comes back to the tab. In a web page Tab
    // goes through the page's links first, and the page hands the focus on past the last one.
    InView(*form).PageControl1.grab_focus();
    GtkWidget* last = tabs;
    for (int presses = 0; presses < 400; ++presses) {
      tarvik::test::SendKey(InView(*form).PageControl1, GDK_KEY_Tab);
      for (GtkWidget* focus = FocusOf(*form); focus && WEBKIT_IS_WEB_VIEW(focus);) {
        SettlePage(focus);
        if (FocusOf(*form) == focus) break;
        focus = FocusOf(*form);
      }
      last = FocusOf(*form);
      if (last == tabs) break;
    }
    watch.disconnect();
    EXPECT_EQ(last, tabs) << "Tab does not come back to the page's tab";
    EXPECT_EQ(notInSight, "");
    std::string missed;
    for (GtkWidget* control : controls) {
      if (!reached.count(control)) missed += Describe(control) + "\n";
    }
    EXPECT_EQ(missed, "") << "the focus went:\n" << walk;
  }
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
