#pragma once

#include <gtkmm/window.h>

#include <functional>

#include "profile/ProfileModel.h"

namespace tarvik {

// Asked when the window closes while the profile holds edits not yet saved.
class ProfileCloseQuestion {
 public:
  static const char* const kText;  // "Сохранить изменения профиля?"
  enum class Answer { kSave, kDiscard, kCancel };

  // A small modal question with "Сохранить", "Не сохранять" and "Отмена"; Escape and the close
  // box are "Отмена", the default is "Сохранить".
  static Answer Ask(Gtk::Window& parent);

  // Whether the close may go on: without unsaved edits at once; "Сохранить" when `save` (which
  // shows its own failure) succeeded; "Не сохранять" always, leaving the files as they are.
  static bool MayClose(Gtk::Window& parent, const ProfileModel& texts,
                       const std::function<bool()>& save);
};

}  // namespace tarvik
