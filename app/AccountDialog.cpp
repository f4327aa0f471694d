/*
 * A modal, non-resizable dialog laid out on a grid: a wrapped title, three caption and entry rows
 * for login, e-mail and password, a hint under the password box, and Cancel and Save buttons. The
 * constructor builds it once. Show refills the title and boxes for a record before each run, and
 * the caller reads the boxes back through the getters.
 */
#include "app/AccountDialog.h"

#include "browser/AccessibleName.h"

namespace tarvik {

AccountDialog::AccountDialog(Gtk::Window& parent)
    : Gtk::Dialog("Другой логин для этого каталога", parent, true) {
  set_resizable(false);
  grid_.set_row_spacing(6);
  grid_.set_column_spacing(8);
  grid_.set_border_width(10);
  accountTitle.set_xalign(0);
  accountTitle.set_line_wrap(true);
  accountTitle.set_max_width_chars(50);
  // The title spans both columns of row 0, so the entry rows start at row 1.
  grid_.attach(accountTitle, 0, 0, 2, 1);
  const struct {
    Gtk::Label* caption;
    Gtk::Entry* entry;
    const char* text;
    const char* name;
  } rows[] = {
      {&loginCaption, &accountLogin, "_Логин:", "Логин в этом каталоге"},
      {&emailCaption, &accountEmail, "_E-mail:", "E-mail в этом каталоге"},
      {&passwordCaption, &accountPassword, "_Пароль:", "Пароль в этом каталоге"},
  };
  int top = 1;
  for (const auto& r : rows) {
    r.caption->set_text_with_mnemonic(r.text);
    r.caption->set_xalign(0);
    r.entry->set_width_chars(32);
    // Enter in any box saves, as "Сохранить" does.
    r.entry->set_activates_default(true);
    AccessibleName::Caption(*r.caption, *r.entry, r.name);
    grid_.attach(*r.caption, 0, top, 1, 1);
    grid_.attach(*r.entry, 1, top, 1, 1);
    ++top;
  }
  accountPassword.set_visibility(false);
  accountPassword.set_input_purpose(Gtk::INPUT_PURPOSE_PASSWORD);
  passwordHint.set_text("Пустой пароль — пароль профиля");
  passwordHint.set_xalign(0);
  passwordHint.get_style_context()->add_class("dim-label");
  // After the loop, top is 4, so the hint sits in the entry column under the password box.
  grid_.attach(passwordHint, 1, top, 1, 1);
  get_content_area()->pack_start(grid_, Gtk::PACK_EXPAND_WIDGET);

  cancelButton = add_button("_Отмена", Gtk::RESPONSE_CANCEL);
  saveButton = add_button("_Сохранить", Gtk::RESPONSE_ACCEPT);
  AccessibleName::Set(*cancelButton, "Отмена");
  AccessibleName::Set(*saveButton, "Сохранить логин каталога");
  set_default_response(Gtk::RESPONSE_ACCEPT);
  // Only the children are shown here; the dialog itself appears when the caller runs it.
  show_all_children();
}

void AccountDialog::Show(int number, const std::string& address, const std::string& login,
                         const std::string& email, const std::string& password) {
  accountTitle.set_text("Запись " + std::to_string(number) + ": " + address);
  accountLogin.set_text(login);
  accountEmail.set_text(email);
  accountPassword.set_text(password);
  // Focus starts on the login box each time, whatever box had it when the dialog was last closed.
  accountLogin.grab_focus();
}

}  // namespace tarvik
