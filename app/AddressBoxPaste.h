#pragma once

#include <gtkmm/entry.h>

namespace tarvik {

// The address box after an Add holds "http://www." for the next host to be typed; an address
// pasted there replaces it instead of following it ("http://www.http://...").
class AddressBoxPaste {
 public:
  static void Attach(Gtk::Entry& entry);
};

}  // namespace tarvik
