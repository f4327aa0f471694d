#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/button.h>

#include <string>

namespace tarvik {

// The picture of a glyph button, from the program's resources (glyphs/NAME.svg), 16 x 16; while
// the button is disabled it shows the grey copy (glyphs/NAME-disabled.svg). It is drawn from the
// button's first showing on.
class Glyph {
 public:
  static void Attach(Gtk::Button& button, const std::string& name);

  // The picture itself, for the button's state.
  static Glib::RefPtr<Gdk::Pixbuf> Load(const std::string& name, bool disabled);
};

}  // namespace tarvik
