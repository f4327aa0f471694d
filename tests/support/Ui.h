#pragma once

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <functional>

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

// Shows the window and waits until it is mapped, so that focus and key events reach it.
void ShowAndWait(Gtk::Window& window);

}  // namespace tarvik::test
