#pragma once

#include <glibmm/ustring.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>

namespace tarvik {

// What a screen reader says for a control, set through the accessibility interface.
class AccessibleName {
 public:
  static void Set(Gtk::Widget& widget, const Glib::ustring& name);

  // A combo box whose text can be typed: its entry takes the focus, and the button that opens the
  // list is a stop of its own, so both get a name.
  static void Set(Gtk::ComboBoxText& combo, const Glib::ustring& name);

  // The caption names its control, and a screen reader finds it through the label relation
  // (the control is the label's mnemonic widget).
  static void Caption(Gtk::Label& label, Gtk::Widget& control, const Glib::ustring& name);
  static void Caption(Gtk::Label& label, Gtk::ComboBoxText& combo, const Glib::ustring& name);

 private:
  static void NameListButton(GtkWidget* widget, const char* name);
};

}  // namespace tarvik
