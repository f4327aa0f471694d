#include "catalogue/SingleLineEntry.h"

#include "catalogue/CatalogueEntry.h"

namespace tarvik {

void SingleLineEntry::Attach(Gtk::Entry& entry) {
  // GtkEntry would keep the breaks (or, with truncate-multiline, drop all after the first).
  entry.set_property("truncate-multiline", false);
  Gtk::Entry* target = &entry;
  entry.signal_insert_text().connect(
      [target](const Glib::ustring& text, int* position) {
        if (text.raw().find_first_of("\r\n") == std::string::npos) return;
        const Glib::ustring flat = CatalogueEntry::FlattenLineBreaks(text.raw());
        // The flattened text has no breaks, so this nested insertion passes straight through.
        target->insert_text(flat, static_cast<int>(flat.bytes()), *position);
        g_signal_stop_emission_by_name(target->gobj(), "insert-text");
      },
      false);
}

}  // namespace tarvik
