#include "app/NewProjectDialog.h"

#include "browser/AccessibleName.h"
#include "text/HandlerGuard.h"

namespace tarvik {

NewProjectDialog::NewProjectDialog(Gtk::Window& parent,
                                   std::function<std::string(const Values&)> create)
    : Gtk::Dialog("Новый проект", parent, true),
      takeCatalogues("Взять _каталоги из текущего проекта", true),
      takeOwner("Взять _данные владельца", true),
      create_(std::move(create)) {
  nameLabel.set_text_with_mnemonic("_Название проекта");
  addressLabel.set_text_with_mnemonic("_Адрес сайта");
  for (Gtk::Label* label : {&nameLabel, &addressLabel}) label->set_xalign(0);
  siteAddress.set_text("http://");
  takeCatalogues.set_active(true);
  takeOwner.set_active(true);
  message.set_xalign(0);
  message.set_line_wrap(true);
  // Keeps the message hidden through grid.show_all below until a refusal makes it visible.
  message.set_no_show_all(true);
  grid.set_row_spacing(6);
  grid.set_column_spacing(12);
  grid.set_border_width(12);
  grid.attach(nameLabel, 0, 0);
  grid.attach(projectName, 1, 0);
  grid.attach(addressLabel, 0, 1);
  grid.attach(siteAddress, 1, 1);
  grid.attach(takeCatalogues, 0, 2, 2, 1);
  grid.attach(takeOwner, 0, 3, 2, 1);
  grid.attach(message, 0, 4, 2, 1);
  projectName.set_hexpand(true);
  projectName.set_width_chars(36);
  // Enter in either entry gives the default response, OK, just as «Создать» does.
  projectName.set_activates_default(true);
  siteAddress.set_activates_default(true);
  get_content_area()->pack_start(grid);
  add_button("Отмена", Gtk::RESPONSE_CANCEL);
  createButton = add_button("_Создать", Gtk::RESPONSE_OK);
  createButton->set_use_underline(true);
  set_default_response(Gtk::RESPONSE_OK);
  AccessibleName::Caption(nameLabel, projectName, "Название проекта");
  AccessibleName::Caption(addressLabel, siteAddress, "Адрес сайта");
  AccessibleName::Set(takeCatalogues, "Взять каталоги из текущего проекта");
  AccessibleName::Set(takeOwner, "Взять данные владельца");
  AccessibleName::Set(*createButton, "Создать проект");
  AccessibleName::Set(message, "Почему проект не создан");
  grid.show_all();
  projectName.grab_focus();
}

NewProjectDialog::Values NewProjectDialog::Current() const {
  return {projectName.get_text(), siteAddress.get_text(), takeCatalogues.get_active(),
          takeOwner.get_active()};
}

bool NewProjectDialog::Create() {
  // An empty answer means the project was made; anything else is the reason shown to the user.
  const std::string problem = create_(Current());
  message.set_text(problem);
  message.set_visible(!problem.empty());
  return problem.empty();
}

bool NewProjectDialog::Ask() {
  // A refusal keeps the dialog open with what the user typed.
  while (run() == Gtk::RESPONSE_OK) {
    // Stays false when the callback throws, so the loop shows the failure and asks again.
    bool made = false;
    HandlerGuard::Run(
        [this](const std::string& failure) {
          message.set_text(failure);
          message.show();
        },
        [this, &made] { made = Create(); });
    if (made) {
      hide();
      return true;
    }
  }
  // Cancel, Escape or the close box end run() with a response other than OK, and the dialog is
  // hidden on this exit too.
  hide();
  return false;
}

}  // namespace tarvik
