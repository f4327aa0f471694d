#pragma once

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvik::test {

// Runs the main loop until `done` holds or `limitMs` has passed; returns whether it held. The limit
// only keeps a broken test from hanging: tests assert on the outcome, never on the time taken.
bool PumpUntil(const std::function<bool()>& done, int limitMs = 20000);

// Runs the main loop for pending events only.
void PumpPending();

// Delivers a real key press and release to `widget`'s toplevel, with the focus where the window
// has it, through gtk_main_do_event as the X server's events arrive. `state` holds modifier
// masks (GDK_CONTROL_MASK ...).
void SendKey(Gtk::Widget& widget, guint keyval, guint state = 0);
// A key that gives `keyval` from the place of the key that gives `placeOf` in the display's
// keymap, as a press comes while another layout (a Russian one, say) is on.
void SendKeyAt(Gtk::Widget& widget, guint keyval, guint placeOf, guint state = 0);

// Shows the window and waits until it is mapped, so that focus and key events reach it.
void ShowAndWait(Gtk::Window& window);

// Answers every message box that opens while it lives, as a user would: it records the box's
// caption, text and kind, then presses OK. Boxes run modally, so a test that expects none still
// needs one of these to fail instead of hanging.
class MessageBoxWatcher {
 public:
  struct Box {
    std::string title;
    std::string text;
    bool error = false;
    bool mainWindowVisible = false;  // whether a window titled "Tarvik" was on screen meanwhile
  };
  MessageBoxWatcher();
  ~MessageBoxWatcher();
  MessageBoxWatcher(const MessageBoxWatcher&) = delete;
  MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

  const std::vector<Box>& Boxes() const { return boxes_; }
  std::vector<std::string> Texts() const;
  void Clear() { boxes_.clear(); }

 private:
  bool Poll();
  std::vector<Box> boxes_;
  std::vector<void*> answered_;
  sigc::connection poll_;
};

}  // namespace tarvik::test
