#include "browser/AddressCompletion.h"

#include <glibmm/main.h>
#include <gtkmm/entry.h>
#include <gtkmm/main.h>

namespace tarvik {

AddressCompletion::AddressCompletion(Gtk::ComboBoxText& CBURL, const NavigationHistory& history)
    : CBURL_(CBURL), history_(history) {
  inserted_ = CBURL_.get_entry()->signal_insert_text().connect(
      sigc::mem_fun(*this, &AddressCompletion::OnInsertText), true);
}

AddressCompletion::~AddressCompletion() {
  inserted_.disconnect();
  pending_.disconnect();
}

void AddressCompletion::OnInsertText(const Glib::ustring&, int* position) {
  Gtk::Entry& entry = *CBURL_.get_entry();
  // Typed at the end of the text, from the keyboard, in the focused box: the walk's and the
  // history's own texts come from elsewhere and are not completed.
  GdkEvent* event = gtk_get_current_event();
  const bool typed = event && event->type == GDK_KEY_PRESS;
  if (event) gdk_event_free(event);
  if (!typed || !entry.has_focus() || !position ||
      *position != static_cast<int>(entry.get_text_length()))
    return;
  // The entry finishes its own insertion first.
  pending_.disconnect();
  pending_ = Glib::signal_idle().connect(
      [this] {
        Complete();
        return false;
      },
      Glib::PRIORITY_HIGH);
}

void AddressCompletion::Complete() {
  Gtk::Entry& entry = *CBURL_.get_entry();
  const Glib::ustring typed = entry.get_text();
  int start = 0, end = 0;
  // Only while the cursor still stands at the end with nothing selected.
  if (entry.get_selection_bounds(start, end) ||
      entry.get_position() != static_cast<int>(typed.size()))
    return;
  const std::string* item = history_.FirstBeginningWith(typed.raw());
  if (!item) return;
  inserted_.block();
  entry.set_text(*item);
  inserted_.unblock();
  entry.select_region(static_cast<int>(typed.size()), -1);
}

}  // namespace tarvik
