#pragma once

#include <glibmm/exception.h>

#include <exception>
#include <functional>
#include <string>

namespace tarvik {

// Every handler of every window and dialog runs through this: a failure ends the handler where
// it happened and is shown, so that none crosses the main loop unseen.
class HandlerGuard {
 public:
  using Show = std::function<void(const std::string&)>;

  // Runs `work`; a failure goes to `show` (when set). True when there was none.
  template <typename Work>
  static bool Run(const Show& show, Work&& work) {
    try {
      work();
      return true;
    } catch (const std::exception& e) {
      if (show) show(e.what());
    } catch (const Glib::Exception& e) {
      if (show) show(e.what());
    }
    return false;
  }
};

}  // namespace tarvik
