#pragma once

#include <gtkmm/widget.h>
#include <sigc++/connection.h>

#include <deque>
#include <functional>

namespace tarvik {

// Start-up work the first page does not show, done once the window is first on screen: one step
// each time the main loop is idle, in the order added, so that the window is drawn before the
// first and answers its events between any two.
class LaterSteps {
 public:
  explicit LaterSteps(Gtk::Widget& window);
  ~LaterSteps();
  LaterSteps(const LaterSteps&) = delete;
  LaterSteps& operator=(const LaterSteps&) = delete;

  void Add(std::function<void()> step);

 private:
  void QueueNext();

  std::deque<std::function<void()>> steps_;
  sigc::connection firstMap_;
  sigc::connection idle_;
  bool started_ = false;
  bool queued_ = false;
};

}  // namespace tarvik
