#pragma once

#include <gtkmm/window.h>

#include <functional>
#include <string>

#include "app/ProjectChooser.h"
#include "app/ProjectList.h"

namespace tarvik {

class Project;

// What the «Проект» box and the projects' actions do, between the window and the widget-free
// parts: a chosen project is opened through the frame's `open` (TForm1::OpenProject: it saves
// the current project, asks about an unsaved profile and replaces the view; false when the user
// stays), a new one is made with «Новый проект» and opened, a folder from elsewhere joins the
// list and is opened, and after every switch the box shows the project, the settings keep it as
// the last one, and a copied folder's shared password is asked about once.
class ProjectControls {
 public:
  ProjectControls(Gtk::Window& window, ProjectChooser& chooser, ProjectList& list,
                  std::function<bool(const std::string& folder)> open,
                  std::function<Project&()> current);

  // After the window shows the project in `folder`: at the start, or `chosen` by the user.
  void Shown(const std::string& folder, bool chosen = false);

  // «Взять новые каталоги из проекта…».
  void TakeCatalogues();

 private:
  void Chosen(ProjectChooser::Choice choice, const std::string& folder);
  void Open(const std::string& folder);
  void MakeNew();
  void OpenFolder();
  void AskAboutCopy(const std::string& folder);
  void Fail(const std::string& message);

  Gtk::Window& window_;
  ProjectChooser& chooser_;
  ProjectList& list_;
  std::function<bool(const std::string&)> open_;
  std::function<Project&()> current_;
};

}  // namespace tarvik
