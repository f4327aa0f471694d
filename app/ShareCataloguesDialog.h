#pragma once

#include <gtkmm/comboboxtext.h>
#include <gtkmm/dialog.h>
#include <gtkmm/label.h>

#include <string>
#include <vector>

#include "app/ProjectList.h"

namespace tarvik {

// «Взять новые каталоги из проекта…»: which other project's catalogues to take.
class ShareCataloguesDialog : public Gtk::Dialog {
 public:
  // The list's projects but `current`.
  ShareCataloguesDialog(Gtk::Window& parent, const ProjectList& list, const std::string& current);

  // The chosen project's folder, or "" when the user gave up or there is no other project.
  std::string Ask();

  // The folder chosen in the box now.
  std::string Chosen() const;

  static const char* const kActionName;  // «Взять новые каталоги из проекта…»

  Gtk::Label projectLabel;
  Gtk::ComboBoxText otherProject;

 private:
  std::vector<std::string> folders_;
};

}  // namespace tarvik
