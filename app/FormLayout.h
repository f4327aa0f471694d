#pragma once

#include <glibmm/ustring.h>
#include <gtkmm/button.h>
#include <gtkmm/fixed.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

namespace tarvik {

// The window's controls stand where the form has always had them: in pixels inside their panel,
// the form's pixels grown with the window's text (WindowStyle::Scale). A width or height of -1
// leaves the control its own. Each control keeps the form's lengths it was given, so that
// Rescale() can place it anew when the text's size changes.
class FormLayout {
 public:
  static void Place(Gtk::Fixed& fixed, Gtk::Widget& widget, int x, int y, int width = -1,
                    int height = -1);
  // The control's size request, in the form's pixels.
  static void Size(Gtk::Widget& widget, int width, int height);
  // The control's height request in the form's pixels; its width request stays as set.
  static void Height(Gtk::Widget& widget, int height);
  static void Margins(Gtk::Widget& widget, int top, int start, int end);
  // Every control inside `root` given its lengths here stands where it would stand had it been
  // given them at the present scale.
  static void Rescale(Gtk::Widget& root);
  // A length of the form in pixels of `widget`'s screen.
  static int Pixels(const Gtk::Widget& widget, int length);
  // A button with an icon of the theme (none when null) left of its caption (none when empty).
  static void MakeButton(Gtk::Button& button, const char* icon, const Glib::ustring& caption);
  // The window's default size, in the form's pixels, or as much of it as the screen's work
  // area holds.
  static void FitToScreen(Gtk::Window& window, int width, int height);
  // The window grown to what FitToScreen() would give it, where it is smaller; never shrunk.
  static void GrowToFit(Gtk::Window& window, int width, int height);
  // `panel` inside `scroll` through `view`: as tall as it is where there is room, scrolled
  // vertically where there is not, always as wide as it is.
  static void ScrollWhenShort(Gtk::ScrolledWindow& scroll, Gtk::Viewport& view,
                              Gtk::Container& panel);
  // The same across: as wide as it is where there is room, scrolled sideways where there is not,
  // always as tall as it is.
  static void ScrollWhenNarrow(Gtk::ScrolledWindow& scroll, Gtk::Viewport& view,
                               Gtk::Container& panel);
  // A whole page of the window, scrolled either way where the window is smaller than the page,
  // so that the window never has to be larger than the screen's work area.
  static void ScrollWhenSmall(Gtk::ScrolledWindow& scroll, Gtk::Viewport& view,
                              Gtk::Container& page);
  // Whether `focus` is `container` or lies inside it.
  static bool IsInside(const Gtk::Widget* focus, const Gtk::Widget& container);
};

}  // namespace tarvik
