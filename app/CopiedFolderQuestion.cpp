/*
 * Builds and runs the modal question of whether a project whose folder shares a keyring entry with
 * another project should get an entry of its own, and maps the dialog's response onto Answer.
 */
#include "app/CopiedFolderQuestion.h"

#include <gtkmm/button.h>
#include <gtkmm/messagedialog.h>

#include "browser/AccessibleName.h"

namespace tarvik {

std::string CopiedFolderQuestion::Text(const std::string& otherShown) {
  return "Папка этого проекта скопирована с проекта «" + otherShown +
         "»: у них общая запись пароля в связке ключей, и пароль, изменённый в одном, изменится "
         "и в другом. Дать этому проекту свою запись (с тем же паролем, который потом можно "
         "сменить)?";
}

CopiedFolderQuestion::Answer CopiedFolderQuestion::Ask(Gtk::Window& parent,
                                                       const std::string& otherShown) {
  Gtk::MessageDialog dialog(parent, Text(otherShown), false, Gtk::MESSAGE_QUESTION,
                            Gtk::BUTTONS_NONE, true);
  dialog.set_title("Общий пароль");
  // Only RESPONSE_YES gives kOwnEntry. "Оставить", Escape and the close box all end with other
  // responses, and so keep sharing.
  Gtk::Button* keep = dialog.add_button("_Оставить общий пароль", Gtk::RESPONSE_CANCEL);
  Gtk::Button* own = dialog.add_button("_Дать свой пароль", Gtk::RESPONSE_YES);
  keep->set_use_underline(true);
  own->set_use_underline(true);
  AccessibleName::Set(*keep, "Оставить общий пароль");
  // The spoken name says in full what the short underlined label leaves implicit.
  AccessibleName::Set(*own, "Дать этому проекту свою запись пароля");
  dialog.set_default_response(Gtk::RESPONSE_YES);
  return dialog.run() == Gtk::RESPONSE_YES ? Answer::kOwnEntry : Answer::kKeepSharing;
}

}  // namespace tarvik
