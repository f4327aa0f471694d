#include "app/LaterSteps.h"

#include <glibmm/main.h>

#include <utility>

namespace tarvik {

LaterSteps::LaterSteps(Gtk::Widget& window) {
  // Made for a window already on screen (another project opened in it): the steps go at once,
  // still after the next redraw.
  if (window.get_mapped()) {
    started_ = true;
    return;
  }
  firstMap_ = window.signal_map_event().connect(
      [this](GdkEventAny*) {
        firstMap_.disconnect();
        started_ = true;
        QueueNext();
        return false;
      },
      true);
}

LaterSteps::~LaterSteps() {
  firstMap_.disconnect();
  idle_.disconnect();
}

void LaterSteps::Add(std::function<void()> step) {
  steps_.push_back(std::move(step));
  if (started_) QueueNext();
}

void LaterSteps::QueueNext() {
  if (queued_ || steps_.empty()) return;
  queued_ = true;
  // Below the redraw's priority, so the window is painted first; each step queues the next only
  // once it is done, so that events which came meanwhile go first.
  idle_ = Glib::signal_idle().connect(
      [this] {
        queued_ = false;
        std::function<void()> step = std::move(steps_.front());
        steps_.pop_front();
        step();
        QueueNext();
        return false;
      },
      Glib::PRIORITY_LOW);
}

}  // namespace tarvik
