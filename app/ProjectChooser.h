#pragma once

#include <gtkmm/box.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/label.h>
#include <sigc++/signal.h>

#include <string>
#include <vector>

#include "app/ProjectList.h"

namespace tarvik {

// The «Проект» box: the known projects as «название — адрес сайта», then «Новый проект…» and
// «Открыть папку…». Choosing tells what was chosen; the box then shows the current project again
// until the window has switched (Show), so a refused switch leaves it true.
class ProjectChooser : public Gtk::Box {
 public:
  enum class Choice { kProject, kNewProject, kOpenFolder };

  ProjectChooser();

  // The list's projects, the current one (`folder`) shown.
  void Show(const ProjectList& list, const std::string& folder);

  // The chosen project's folder, or the action; the folder is empty for the actions.
  sigc::signal<void(Choice, const std::string& folder)>& signal_chosen() { return chosen_; }

  static const char* const kNewProject;  // «Новый проект…»
  static const char* const kOpenFolder;  // «Открыть папку…»

  Gtk::Label projectLabel;
  Gtk::ComboBoxText projectBox;

 private:
  void Changed();

  std::vector<std::string> folders_;
  int current_ = -1;
  bool filling_ = false;
  sigc::signal<void(Choice, const std::string&)> chosen_;
};

}  // namespace tarvik
