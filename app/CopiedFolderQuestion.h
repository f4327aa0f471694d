#pragma once

#include <gtkmm/window.h>

#include <string>

namespace tarvik {

// Asked once when a project's folder shares its keyring entry with another project's (a folder
// copied by hand): a password changed in one would change in the other.
class CopiedFolderQuestion {
 public:
  enum class Answer { kKeepSharing, kOwnEntry };

  // The question, naming the other project as the list shows it.
  static std::string Text(const std::string& otherShown);

  // «Дать этому проекту свой пароль» is the default; Escape and the close box keep sharing, which
  // changes nothing.
  static Answer Ask(Gtk::Window& parent, const std::string& otherShown);
};

}  // namespace tarvik
