#include "profile/LengthLimit.h"

#include <gdk/gdk.h>
#include <glib-object.h>

#include <stdexcept>

namespace tarvik {
namespace {

struct Limit {
  int maxChars = 0;
  sigc::signal<void(int, int)> cut;
  bool unlimited = false;  // set while the program itself sets the text
  bool inserting = false;  // set while the cut text is being inserted
};

const char* const kKey = "tarvik-length-limit";

Limit* LimitOf(Gtk::Entry& entry) {
  return static_cast<Limit*>(g_object_get_data(G_OBJECT(entry.gobj()), kKey));
}

void OnInsertText(Gtk::Entry* entry, const Glib::ustring& text, int* position) {
  Limit* limit = LimitOf(*entry);
  if (!limit || limit->unlimited || limit->inserting) return;
  const int room = limit->maxChars - static_cast<int>(entry->get_text().length());
  const int length = static_cast<int>(text.length());
  if (length <= room) return;
  g_signal_stop_emission_by_name(entry->gobj(), "insert-text");
  if (room <= 0) {
    entry->error_bell();
    limit->cut.emit(length, 0);
    return;
  }
  // Insert what fits through the normal path, so the cursor and undo see a plain insert.
  const Glib::ustring cut = text.substr(0, static_cast<Glib::ustring::size_type>(room));
  limit->inserting = true;
  entry->insert_text(cut, static_cast<int>(cut.bytes()), *position);
  limit->inserting = false;
  limit->cut.emit(length, room);
}

}  // namespace

void LengthLimit::Attach(Gtk::Entry& entry, int maxChars) {
  if (Limit* limit = LimitOf(entry)) {
    limit->maxChars = maxChars;
    return;
  }
  auto* limit = new Limit;
  limit->maxChars = maxChars;
  g_object_set_data_full(G_OBJECT(entry.gobj()), kKey, limit,
                         [](gpointer p) { delete static_cast<Limit*>(p); });
  // Before the default handler, which is the one that inserts.
  entry.signal_insert_text().connect(
      [e = &entry](const Glib::ustring& text, int* position) { OnInsertText(e, text, position); },
      false);
}

int LengthLimit::MaxChars(Gtk::Entry& entry) {
  const Limit* limit = LimitOf(entry);
  return limit ? limit->maxChars : 0;
}

sigc::signal<void(int, int)>& LengthLimit::signal_cut(Gtk::Entry& entry) {
  Limit* limit = LimitOf(entry);
  if (!limit) throw std::logic_error("an entry without a length limit has no cuts to tell");
  return limit->cut;
}

void LengthLimit::SetTextUnlimited(Gtk::Entry& entry, const Glib::ustring& text) {
  Limit* limit = LimitOf(entry);
  if (limit) limit->unlimited = true;
  entry.set_text(text);
  if (limit) limit->unlimited = false;
}

}  // namespace tarvik
