#pragma once

#include <gtkmm/entry.h>

namespace tarvik {

// Keeps an entry's text on one line: every line break in inserted text (typing, paste, drop,
// set_text) becomes one space, so a pasted address with a trailing newline is kept whole and a
// cell can never split a line of a catalogue file.
class SingleLineEntry {
 public:
  static void Attach(Gtk::Entry& entry);
};

}  // namespace tarvik
