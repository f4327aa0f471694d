#pragma once

#include <glibmm/ustring.h>
#include <gtkmm/entry.h>
#include <sigc++/signal.h>

namespace tarvik {

// A limit on what the user can type or paste into an entry, in characters. Unlike
// Gtk::Entry::set_max_length it does not cut a longer text that the program puts there with
// SetTextUnlimited (a profile loaded from its file is shown and saved whole).
class LengthLimit {
 public:
  // An insert that would make the text longer than maxChars is cut to what still fits; with no
  // room left it is refused. Attaching again replaces the limit.
  static void Attach(Gtk::Entry& entry, int maxChars);
  // The entry's limit; 0 when it has none.
  static int MaxChars(Gtk::Entry& entry);
  // Told after an insert was cut: how many characters were offered, how many went in (0 when
  // there was no room). Only for an entry that has been given a limit.
  static sigc::signal<void(int offered, int kept)>& signal_cut(Gtk::Entry& entry);

  // set_text past the limit. Every text the program sets in a limited entry goes through here.
  static void SetTextUnlimited(Gtk::Entry& entry, const Glib::ustring& text);
};

}  // namespace tarvik
