/*
 * Sets the names a screen reader speaks for controls by writing them into each widget's accessible
 * object. The combo box overload names the box, its typed entry, and the toggle button that opens
 * its list, which it finds by walking the box's internal children. The caption overloads make the
 * control the label's mnemonic widget and then name it.
 */
#include "browser/AccessibleName.h"

#include <atkmm/object.h>
#include <gtkmm/entry.h>

namespace tarvik {

void AccessibleName::Set(Gtk::Widget& widget, const Glib::ustring& name) {
  widget.get_accessible()->set_name(name);
}

void AccessibleName::Set(Gtk::ComboBoxText& combo, const Glib::ustring& name) {
  Set(static_cast<Gtk::Widget&>(combo), name);
  if (Gtk::Entry* entry = combo.get_entry()) Set(*entry, name);
  const Glib::ustring list = "Список «" + name + "»";
  // The list button gets a name built from the box's name, so a screen reader can tell it apart
  // from the entry.
  NameListButton(GTK_WIDGET(combo.gobj()), list.c_str());
}

void AccessibleName::NameListButton(GtkWidget* widget, const char* name) {
  // The button lies inside the combo box's own parts.
  if (GTK_IS_TOGGLE_BUTTON(widget)) {
    atk_object_set_name(gtk_widget_get_accessible(widget), name);
    return;
  }
  if (!GTK_IS_CONTAINER(widget)) return;
  // forall, unlike foreach, also reaches a container's internal children, which is where the combo
  // box keeps its button. The walk descends into every container and names each toggle button it
  // meets.
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer text) {
        NameListButton(child, static_cast<const char*>(text));
      },
      const_cast<char*>(name));
}

void AccessibleName::Caption(Gtk::Label& label, Gtk::Widget& control, const Glib::ustring& name) {
  label.set_mnemonic_widget(control);
  Set(control, name);
}

void AccessibleName::Caption(Gtk::Label& label, Gtk::ComboBoxText& combo,
                             const Glib::ustring& name) {
  Set(combo, name);
  // A typed combo box links its label to the entry, which is what takes the focus; a box without
  // an entry gets no link.
  if (Gtk::Entry* entry = combo.get_entry()) label.set_mnemonic_widget(*entry);
}

}  // namespace tarvik
