/*
 * Checks an address against the catalogue index before it is stored. When another record already
 * holds the address, it asks whether to add the site again, with "Нет" as the default.
 */
#include "app/DuplicateQuestion.h"

#include <gtkmm/button.h>
#include <gtkmm/messagedialog.h>

#include "text/AnsiCodec.h"

namespace tarvik {

std::string DuplicateQuestion::Text(int record, const std::string& addressUtf8) {
  return "Этот сайт уже есть в базе: запись " + std::to_string(record) + ", " + addressUtf8 +
         " Добавить ещё раз?";
}

bool DuplicateQuestion::MayStore(Gtk::Window& parent, const CatalogueIndex& index,
                                 const Catalogue& catalogue, const std::string& addressUtf8,
                                 int editing) {
  const auto record = index.FindAddress(addressUtf8);
  // No match, or a match that is the record being edited, is stored at once without asking.
  if (!record || *record == editing) return true;
  // The question shows the matching record's stored address, converted from the catalogue's ANSI
  // text, so the user sees which entry matched rather than what was typed.
  return AddAgain(parent, *record, AnsiCodec::ToUtf8(catalogue.Cell(Catalogue::kUrl, *record)));
}

bool DuplicateQuestion::AddAgain(Gtk::Window& parent, int record, const std::string& addressUtf8) {
  Gtk::MessageDialog box(parent, Text(record, addressUtf8), false, Gtk::MESSAGE_QUESTION,
                         Gtk::BUTTONS_NONE, true);
  box.set_title("TarvikFREE");
  box.add_button("_Да", Gtk::RESPONSE_YES);
  Gtk::Button* no = box.add_button("_Нет", Gtk::RESPONSE_NO);
  box.set_default_response(Gtk::RESPONSE_NO);
  // Focus on "Нет" once shown, so that neither Enter nor Space adds by mistake.
  if (no) {
    // Connected after the default show handler, so the focus lands on "Нет" after GTK has set its
    // own.
    box.signal_show().connect([no] { no->grab_focus(); }, true);
  }
  return box.run() == Gtk::RESPONSE_YES;
}

}  // namespace tarvik
