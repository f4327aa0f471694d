#pragma once

#include <glibmm/ustring.h>
#include <gtkmm/comboboxtext.h>
#include <sigc++/connection.h>

#include "browser/NavigationHistory.h"

namespace tarvik {

// Completion of the address box while the user types: the first history item that begins with
// the typed text (letter case ignored) fills the box, its added part selected, so that typing on
// replaces it and Enter takes the whole address. Texts the program puts into the box are left as
// they are.
class AddressCompletion {
 public:
  AddressCompletion(Gtk::ComboBoxText& CBURL, const NavigationHistory& history);
  ~AddressCompletion();
  AddressCompletion(const AddressCompletion&) = delete;
  AddressCompletion& operator=(const AddressCompletion&) = delete;

 private:
  void OnInsertText(const Glib::ustring& text, int* position);
  void Complete();

  Gtk::ComboBoxText& CBURL_;
  const NavigationHistory& history_;
  sigc::connection inserted_;
  sigc::connection pending_;
};

}  // namespace tarvik
