#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/dialog.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "profile/ProfileField.h"

namespace tarvik {

// «Тексты со страницы сайта»: each text the site's page offers, under a check box named by its
// field's caption, ticked unless the user has already written that field. «Принять» (the
// dialog's OK) or «Отмена»; the caller takes Chosen() on the first.
class SiteTextsDialog : public Gtk::Dialog {
 public:
  struct Offer {
    ProfileField field;
    std::string text;     // what the page offers (plain text)
    std::string current;  // what the field holds now
  };

  SiteTextsDialog(Gtk::Window& owner, const std::string& address, const std::vector<Offer>& offers,
                  const std::string& note = {});

  // The ticked texts, in the order of the offers.
  std::vector<std::pair<ProfileField, std::string>> Chosen() const;
  // The box of a field's offer; null when the page offered nothing for it.
  Gtk::CheckButton* BoxFor(ProfileField field);

  Gtk::Button* acceptButton = nullptr;
  Gtk::Button* cancelButton = nullptr;

 private:
  struct Row {
    Offer offer;
    std::unique_ptr<Gtk::CheckButton> box;
    std::unique_ptr<Gtk::Label> text;
  };

  Gtk::Label intro_;
  Gtk::ScrolledWindow scroll_;
  Gtk::Grid grid_;
  std::vector<Row> rows_;
};

}  // namespace tarvik
