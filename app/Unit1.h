#pragma once
#include <gtkmm/window.h>
class TForm1 : public Gtk::Window {
 public:
  TForm1();
};
