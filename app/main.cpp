#include <gtkmm/main.h>
#include "app/Unit1.h"
int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  TForm1 form;
  Gtk::Main::run(form);
  return 0;
}
