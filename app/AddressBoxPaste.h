#pragma once

#include <gtkmm/entry.h>

namespace tarvik {

// The address box holds "http://" when the window opens and "http://www." after an Add, for the
// next host to be typed; an address pasted there replaces that prefix instead of following it
// ("http://http://...").
class AddressBoxPaste {
 public:
  static void Attach(Gtk::Entry& entry);
};

}  // namespace tarvik
