#pragma once

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

namespace tarvik {

// The program's one style sheet: the controls were laid out in pixels for a small 8-point font,
// and GTK's default theme pads entries and buttons to about 34 pixels. It is put on a window's
// screen, shared by however many windows are made, and made anew from the desktop's font for
// each new window and each change of that font (WindowFont).
//
// The window's text is the desktop's font at 8/10 of its size: the form's 8 points stand beside a
// desktop font of 10 points at 96 dpi. A larger desktop font or text scale makes the text larger,
// and the form's places grow with it by Scale().
class WindowStyle {
 public:
  static void Apply(Gtk::Window& window);
  // How many pixels of the screen `widget` is on stand for one of the form's: the text's real
  // size against the form's 8 points, never below 1; 1 while no window there has the style.
  static double Scale(const Gtk::Widget& widget);
  // The class of the narrow-padded buttons whose caption and glyph must fit 75 pixels.
  static const char* const kNarrowButton;
};

}  // namespace tarvik
