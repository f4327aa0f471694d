#include "app/AddressBoxPaste.h"

#include <gtkmm/clipboard.h>
#include <sigc++/adaptors/track_obj.h>

#include "catalogue/CatalogueEntry.h"

namespace tarvik {
namespace {

// Runs before the entry's own paste, which it stops when the box holds only a prefix.
void OnPaste(GtkEntry* box, gpointer data) {
  auto& entry = *static_cast<Gtk::Entry*>(data);
  if (!CatalogueEntry::HoldsOnlyAPrefix(entry.get_text())) return;  // an ordinary paste
  g_signal_stop_emission_by_name(box, "paste-clipboard");
  // The clipboard answers later; the box may be gone, or typed into, by then.
  Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)
      ->request_text(sigc::track_obj(
          [&entry](const Glib::ustring& text) {
            const std::string held = entry.get_text();
            if (text.empty() || !CatalogueEntry::HoldsOnlyAPrefix(held)) return;
            entry.set_text(CatalogueEntry::PasteOverPrefix(text, held));
            entry.set_position(-1);
          },
          entry));
}

}  // namespace

void AddressBoxPaste::Attach(Gtk::Entry& entry) {
  g_signal_connect(entry.gobj(), "paste-clipboard", G_CALLBACK(OnPaste), &entry);
}

}  // namespace tarvik
