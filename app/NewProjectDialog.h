#pragma once

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>

namespace tarvik {

// «Новый проект»: its name, the new site's address, and whether the current project's catalogues
// and the owner's texts go along (both ticked). «Создать» hands the values to `create`, which
// makes the project and answers "" or why it could not; the answer is shown in the dialog, which
// stays open with the user's text until a project is made.
class NewProjectDialog : public Gtk::Dialog {
 public:
  struct Values {
    std::string name;
    std::string address;
    bool takeCatalogues = true;
    bool takeOwner = true;
  };

  NewProjectDialog(Gtk::Window& parent, std::function<std::string(const Values&)> create);

  // Runs the dialog until a project is made (true) or the user gives up (false).
  bool Ask();

  Values Current() const;
  // What «Создать» does: true when the project was made (the dialog then answers OK).
  bool Create();
  // The refusal shown, "" when none.
  std::string Message() const { return message.get_text(); }

  Gtk::Grid grid;
  Gtk::Label nameLabel, addressLabel, message;
  Gtk::Entry projectName, siteAddress;
  Gtk::CheckButton takeCatalogues, takeOwner;
  Gtk::Button* createButton = nullptr;

 private:
  std::function<std::string(const Values&)> create_;
};

}  // namespace tarvik
