#pragma once

#include <cstdint>
#include <deque>

namespace tarvik {

// What of the user's own input reached one web view lately: the key presses, clicks and pastes
// that view got from the window system, which no page can make. A change the page reports
// counts as the user's only when it can be paid for by one of them: each real input pays for at
// most one change, and only for a short while, so a page that changes boxes by itself (its own
// script, execCommand, events it makes) after the fill gets nothing past this.
class UserInputWatch {
 public:
  // Long enough for a key to cross to the web process, be handled there and be reported back,
  // even on a loaded machine and for a paste that first reads the clipboard; short enough that an
  // input the page did not turn into a change (an arrow key, a click beside the boxes) is soon of
  // no use to a page that waits for one. The count, not the window, is what bounds the page:
  // one input, one change.
  static constexpr std::int64_t kWindowUs = 2'000'000;

  // A real key press, click or paste reached the view at `nowUs` (a monotonic clock,
  // microseconds).
  void Noted(std::int64_t nowUs);
  // Whether a change reported at `nowUs` follows a real input not yet spent on another change;
  // spends it when it does.
  bool Take(std::int64_t nowUs);
  // Inputs not yet spent and not too old at `nowUs`.
  int Unspent(std::int64_t nowUs);

 private:
  void Expire(std::int64_t nowUs);

  std::deque<std::int64_t> unspent_;  // when each input came, oldest first
};

}  // namespace tarvik
