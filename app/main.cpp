#include <glibmm/main.h>
#include <glibmm/miscutils.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/CheckCommand.h"
#include "app/CommandLine.h"
#include "app/DataDirectory.h"
#include "app/FailureDisplay.h"
#include "app/ProjectList.h"
#include "app/ProjectSettings.h"
#include "app/Unit1.h"
#include "app/WebDataMigration.h"
#include "browser/Unit2.h"

int main(int argc, char** argv) {
  tarvik::CommandLine line =
      tarvik::CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (line.action == tarvik::CommandLine::Action::Help) {
    std::cout << tarvik::CommandLine::Usage();
    return 0;
  }
  if (line.action == tarvik::CommandLine::Action::Fail) {
    std::cerr << "tarvik: " << line.message << "\n"
              << "Справка: tarvik --help" << std::endl;
    return 2;
  }
  if (line.place == tarvik::CommandLine::Place::Project ||
      line.place == tarvik::CommandLine::Place::Desktop) {
    tarvik::ProjectSettings settings;
    const std::string problem = tarvik::ProjectList(settings).Choose(line);
    if (!problem.empty()) {
      std::cerr << "tarvik: " << problem << "\n"
                << "Справка: tarvik --help" << std::endl;
      return 2;
    }
  }
  if (line.check) {
    // No window and no display: the data folder's catalogue is looked at and the findings printed.
    signal(SIGXFSZ, SIG_IGN);
    try {
      return tarvik::CheckCommand::Run(tarvik::DataDirectory::Prepare(line), std::cout, std::cerr);
    } catch (const std::exception& e) {
      std::cerr << "tarvik: " << e.what() << std::endl;
      return 1;
    }
  }
  // GTK's own options are not offered.
  int gtkArgc = 1;
  Gtk::Main kit(gtkArgc, argv);
  // A file-size limit must fail the write ("Stream write error"), not kill the program with the
  // catalogue half saved.
  signal(SIGXFSZ, SIG_IGN);
  Glib::set_application_name("TarvikFREE");
  Gtk::Window::set_default_icon_name("org.tarvik.Tarvik");
  try {
    const std::string dataDir = tarvik::DataDirectory::Prepare(line);
    // Before the first web view: the site data of earlier versions moves out of the data folder.
    const std::string moveNotice = tarvik::WebDataMigration::Run(dataDir);
    TForm1 Form1(dataDir);
    TForm2 Form2(Form1, [&Form1](const std::string& message) {
      tarvik::FailureDisplay::Show(&Form1, message);
    });
    Form1.SetForm2(Form2);
    Form1.show();
    if (!moveNotice.empty()) {
      Glib::signal_idle().connect_once(
          [&Form1, &moveNotice] { tarvik::FailureDisplay::Inform(&Form1, moveNotice); });
    }
    Gtk::Main::run();
    // A password saved just before the close is still on its way to the keyring, which may be
    // asking for its own password: the program ends once it has answered.
    while (Form1.View().Profile().PasswordSaving()) g_main_context_iteration(nullptr, TRUE);
  } catch (const std::exception& e) {
    // Before the main loop runs there is no window to come back to: show it and end.
    tarvik::FailureDisplay::Show(nullptr, e.what());
  } catch (const Glib::Exception& e) {
    tarvik::FailureDisplay::Show(nullptr, e.what());
  }
  return 0;
}
