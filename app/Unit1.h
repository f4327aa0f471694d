#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/window.h>
#include <sigc++/connection.h>

#include <memory>
#include <string>

#include "app/ProjectChooser.h"
#include "app/ProjectControls.h"
#include "app/ProjectList.h"
#include "app/ProjectSettings.h"
#include "app/ProjectView.h"
#include "app/WindowFont.h"
#include "text/ProgramSettings.h"

class TForm2;

// The main window: a frame around one project's view. It owns what belongs to the program rather
// than to a data folder (the window, its font, the key preview, the promotion's timer, the close)
// and the view of the project it shows, which it can replace with another folder's while it runs.
class TForm1 : public Gtk::Window {
 public:
  // `dataDir` is where the catalogue files and the folder `project` lie: the one the command line
  // chose for the program, a temporary one for tests.
  explicit TForm1(const std::string& dataDir = ".");
  ~TForm1() override;

  // Given by main() once the dialog exists; the walk of every project shown asks it about each
  // site.
  void SetForm2(TForm2& form2);

  // Shows the project in `dataDir` instead of the current one. The current one is put away first
  // as the close puts it away (the question about an unsaved profile, the close-time work); false,
  // with the current project still shown, when the user stays with it or that work failed.
  bool OpenProject(const std::string& dataDir);

  // The project shown.
  tarvik::ProjectView& View() { return *view_; }
  // The user's settings: the program's, whatever folder it shows.
  tarvik::ProgramSettings& Settings() { return settings_; }

  // The «Проект» box above the view, and «Взять новые каталоги из проекта…» beside it.
  tarvik::ProjectChooser projectChooser;
  Gtk::Button takeCatalogues;

  // Handlers, named after their control and event.
  bool FormClose();  // true when the window may close
  bool FormKeyDown(GdkEventKey* event);
  void BitBtn1Click() { view_->BitBtn1Click(); }    // Add
  void BitBtn19Click() { view_->BitBtn19Click(); }  // "Список…"
  void Timer1Timer();

  // Whether the last close request ended in the window's closing (for tests and main()).
  bool Closed() const { return closed_; }

 protected:
  bool on_delete_event(GdkEventAny* event) override;

 private:
  void ShowView(std::unique_ptr<tarvik::ProjectView> view);

  tarvik::ProgramSettings settings_;  // before the view, whose parts keep their groups in it
  tarvik::WindowFont font_;           // before the view is built, which takes its style and scale
  tarvik::ProjectSettings projectSettings_{settings_};
  tarvik::ProjectList projects_{projectSettings_};
  Gtk::Box frame_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box projectBar_{Gtk::ORIENTATION_HORIZONTAL, 6};
  std::unique_ptr<tarvik::ProjectControls> projectControls_;
  std::unique_ptr<tarvik::ProjectView> view_;
  TForm2* form2_ = nullptr;
  sigc::connection timer1_;
  bool closed_ = false;
};
