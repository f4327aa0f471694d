#pragma once

#include <gtkmm/window.h>

namespace tarvik {

// The program's one style sheet: the controls were laid out in pixels for a small 8-point font,
// and GTK's default theme pads entries and buttons to about 34 pixels. It is put on a window's
// screen once, however many windows are made.
class WindowStyle {
 public:
  static void Apply(Gtk::Window& window);
  // The class of the narrow-padded buttons whose caption and glyph must fit 75 pixels.
  static const char* const kNarrowButton;
};

}  // namespace tarvik
