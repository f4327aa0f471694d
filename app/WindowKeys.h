#pragma once

#include <gdk/gdk.h>

#include <functional>
#include <vector>

namespace tarvik {

// The window's keys as one table of actions, looked at before the focused control sees a key.
// A letter or digit is matched by its place on the keyboard as well as by its character, so
// that Ctrl+F and Ctrl+Shift+L work while a Russian layout is on.
class WindowKeys {
 public:
  // Modifiers as the table gives them: exactly these of Shift, Ctrl and Alt are held.
  static constexpr guint kNone = 0;
  static constexpr guint kCtrl = GDK_CONTROL_MASK;
  static constexpr guint kShift = GDK_SHIFT_MASK;
  static constexpr guint kCtrlShift = GDK_CONTROL_MASK | GDK_SHIFT_MASK;

  struct Action {
    guint key;   // a keyval: a lower-case Latin letter, a digit, or a named key
    guint mods;  // kNone, kCtrl ...
    // Whether the action applies now (the page shown, the focus); an action that does not
    // apply leaves the key to the next one and then to the focused control.
    std::function<bool()> when;
    // Returns whether the key was used.
    std::function<bool()> run;
  };

  void Add(Action action) { actions_.push_back(std::move(action)); }
  // Runs the first action that matches and applies; true when one used the key.
  bool Handle(const GdkEventKey* event) const;

  // Whether `event` is `key` with exactly `mods`: by the character it gives, or, for a Latin
  // letter or digit under another layout, by the key that gives it in a Latin one.
  static bool Matches(const GdkEventKey* event, guint key, guint mods);

 private:
  std::vector<Action> actions_;
};

}  // namespace tarvik
