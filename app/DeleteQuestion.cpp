/*
 * Runs the modal question shown before records are deleted, and returns true only for the
 * "Удалить" response.
 */
#include "app/DeleteQuestion.h"

#include <gtkmm/button.h>
#include <gtkmm/messagedialog.h>

#include "browser/AccessibleName.h"

namespace tarvik {

std::string DeleteQuestion::Text(int records) {
  return "Удалить записей: " + std::to_string(records) + "?";
}

bool DeleteQuestion::Delete(Gtk::Window& parent, int records) {
  Gtk::MessageDialog box(parent, Text(records), false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_NONE,
                         true);
  box.set_title("TarvikFREE");
  Gtk::Button* remove = box.add_button("_Удалить", Gtk::RESPONSE_ACCEPT);
  Gtk::Button* keep = box.add_button("_Отмена", Gtk::RESPONSE_CANCEL);
  box.set_default_response(Gtk::RESPONSE_CANCEL);
  // The pointers from add_button are checked before use, and each button gets a spoken name
  // without the underline mnemonic.
  if (remove) AccessibleName::Set(*remove, "Удалить");
  if (keep) {
    AccessibleName::Set(*keep, "Отмена");
    // Focus on "Отмена" once shown, so that neither Enter nor Space deletes by mistake.
    box.signal_show().connect([keep] { keep->grab_focus(); }, true);
  }
  return box.run() == Gtk::RESPONSE_ACCEPT;
}

}  // namespace tarvik
