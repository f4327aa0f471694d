#pragma once

#include <gtkmm/window.h>

#include <string>

namespace tarvik {

// The one failure box of the program: caption "TarvikFREE", an error icon, one OK button, run
// modally so that the failed operation's caller waits for it.
class FailureDisplay {
 public:
  static void Show(Gtk::Window* parent, const std::string& message);
  // A notice that is not a failure (where a backup went, the end of the walk).
  static void Inform(Gtk::Window* parent, const std::string& message);
};

}  // namespace tarvik
