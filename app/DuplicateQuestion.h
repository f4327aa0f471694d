#pragma once

#include <gtkmm/window.h>

#include <string>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueIndex.h"

namespace tarvik {

// Asked before Add stores a site the catalogue already holds: registering twice in one
// catalogue can get the site banned there.
class DuplicateQuestion {
 public:
  // "Этот сайт уже есть в базе: запись N, ADDRESS Добавить ещё раз?"
  static std::string Text(int record, const std::string& addressUtf8);

  // A small modal question with "Да" and "Нет", "Нет" the default (Enter, Escape and the close
  // box all mean "Нет"). True for "Да".
  static bool AddAgain(Gtk::Window& parent, int record, const std::string& addressUtf8);

  // Whether `addressUtf8` may go into the catalogue (Add, or an edit of record `editing`): at
  // once when no other record holds the site, else after "Да" to the question.
  static bool MayStore(Gtk::Window& parent, const CatalogueIndex& index, const Catalogue& catalogue,
                       const std::string& addressUtf8, int editing = 0);
};

}  // namespace tarvik
