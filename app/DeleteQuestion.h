#pragma once

#include <gtkmm/window.h>

#include <string>

namespace tarvik {

// Asked before records leave the catalogue: a deletion renumbers every record after them.
class DeleteQuestion {
 public:
  // "Удалить записей: N?"
  static std::string Text(int records);

  // A small modal question with "Удалить" and "Отмена", "Отмена" the default (Enter, Escape and
  // the close box all keep the records). True for "Удалить".
  static bool Delete(Gtk::Window& parent, int records);
};

}  // namespace tarvik
