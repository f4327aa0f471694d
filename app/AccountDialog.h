#pragma once

#include <gtkmm/button.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include <string>

namespace tarvik {

// «Другой логин для этого каталога»: the login, e-mail and password the user has at one
// catalogue. The password box hides its text; left empty, the catalogue takes the profile's.
class AccountDialog : public Gtk::Dialog {
 public:
  explicit AccountDialog(Gtk::Window& parent);

  // Shows the record's account in the boxes, focus on the login, "Сохранить" the default.
  void Show(int number, const std::string& address, const std::string& login,
            const std::string& email, const std::string& password);
  // What the boxes hold (UTF-8).
  std::string Login() const { return accountLogin.get_text(); }
  std::string Email() const { return accountEmail.get_text(); }
  std::string Password() const { return accountPassword.get_text(); }

  Gtk::Label accountTitle;
  Gtk::Label loginCaption, emailCaption, passwordCaption, passwordHint;
  Gtk::Entry accountLogin, accountEmail, accountPassword;
  Gtk::Button* saveButton = nullptr;
  Gtk::Button* cancelButton = nullptr;

 private:
  Gtk::Grid grid_;
};

}  // namespace tarvik
