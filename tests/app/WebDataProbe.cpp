// The program started as main() starts it, for the tests of where the main browser keeps site
// data: the same options, data folder and move of old site data, then the main window. The last
// argument is loaded in the main browser once the start page is shown, and the program ends when
// it has loaded (status 0) or gives up (1). Prints the notice of the move, if there is one.
//     tarvik_web_probe [OPTION...] ADDRESS
#include <gtkmm/main.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DataDirectory.h"
#include "app/Unit1.h"
#include "app/WebDataMigration.h"
#include "browser/PublisherSite.h"
#include "tests/app/PageAccess.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/support/Ui.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: tarvik_web_probe [OPTION...] ADDRESS" << std::endl;
    return 2;
  }
  const std::string address = argv[argc - 1];
  const tarvik::CommandLine line =
      tarvik::CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc - 1));
  if (line.action != tarvik::CommandLine::Action::Run) {
    std::cerr << "tarvik_web_probe: " << line.message << std::endl;
    return 2;
  }
  int gtkArgc = 1;
  Gtk::Main kit(gtkArgc, argv);
  // A message box would wait for a user that is not there.
  tarvik::test::MessageBoxWatcher boxes;

  const std::string dataDir = tarvik::DataDirectory::Prepare(line);
  std::cout << tarvik::WebDataMigration::Run(dataDir) << std::flush;
  TForm1 form(dataDir);
  tarvik::test::ShowAndWait(form);
  TCppWebBrowser& browser = *InView(form).CppWebBrowser1;
  // The start page loads first, so that it does not replace the address asked for.
  if (!tarvik::test::PumpUntil(
          [&] { return tarvik::test::Settled(browser, tarvik::PublisherSite::StartPage()); }))
    return 1;
  browser.Navigate(address);
  return tarvik::test::PumpUntil([&] { return tarvik::test::Settled(browser, address); }) ? 0 : 1;
}
