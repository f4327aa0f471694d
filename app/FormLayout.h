#pragma once

#include <glibmm/ustring.h>
#include <gtkmm/button.h>
#include <gtkmm/fixed.h>
#include <gtkmm/widget.h>

namespace tarvik {

// The window's controls stand where the form has always had them: in pixels inside their panel.
class FormLayout {
 public:
  static void Place(Gtk::Fixed& fixed, Gtk::Widget& widget, int x, int y, int width = -1,
                    int height = -1);
  // A button with an icon of the theme (none when null) left of its caption (none when empty).
  static void MakeButton(Gtk::Button& button, const char* icon, const Glib::ustring& caption);
  // Whether `focus` is `container` or lies inside it.
  static bool IsInside(const Gtk::Widget* focus, const Gtk::Widget& container);
};

}  // namespace tarvik
