// Start-up work held back until the window is on screen: nothing runs before, then one step at a
// time in the order added, with the window's own events between two steps.
#include "app/LaterSteps.h"

#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/Ui.h"

namespace {

using tarvik::test::PumpPending;
using tarvik::test::PumpUntil;

TEST(LaterSteps, RunOnceTheWindowIsOnScreenOneAtATimeInTheirOrder) {
  Gtk::Window window;
  window.set_default_size(200, 100);
  tarvik::LaterSteps later(window);
  std::vector<std::string> done;
  bool drawn = false;
  window.signal_draw().connect(
      [&](const Cairo::RefPtr<Cairo::Context>&) {
        drawn = true;
        return false;
      },
      false);
  later.Add([&] {
    done.push_back(drawn ? "first, after a paint" : "first, before any paint");
    // Work the window has to do comes before the next step.
    Glib::signal_idle().connect_once([&] { done.push_back("the window's event"); },
                                     Glib::PRIORITY_DEFAULT_IDLE);
  });
  later.Add([&] { done.push_back("second"); });

  PumpPending();
  EXPECT_TRUE(done.empty()) << "a step ran before the window was shown";

  tarvik::test::ShowAndWait(window);
  ASSERT_TRUE(PumpUntil([&] { return done.size() == 3; }));
  // Added once the others have run: it still comes, after them.
  later.Add([&] { done.push_back("third"); });
  ASSERT_TRUE(PumpUntil([&] { return done.size() == 4; }));
  EXPECT_EQ(done, (std::vector<std::string>{"first, after a paint", "the window's event", "second",
                                            "third"}));
}

TEST(LaterSteps, StepsLeftWhenTheyGoAreNeverRun) {
  // Gone before the window is shown, and gone between the window's first showing and the step.
  for (const bool goOnShowing : {false, true}) {
    SCOPED_TRACE(goOnShowing ? "gone on showing" : "gone before");
    Gtk::Window window;
    auto later = std::make_unique<tarvik::LaterSteps>(window);
    bool ran = false;
    later->Add([&] { ran = true; });
    if (goOnShowing) {
      window.signal_map_event().connect(
          [&](GdkEventAny*) {
            later.reset();
            return false;
          },
          true);
    } else {
      later.reset();
    }
    tarvik::test::ShowAndWait(window);
    PumpUntil([] { return false; }, 300);
    EXPECT_FALSE(later);
    EXPECT_FALSE(ran);
  }
}

}  // namespace
