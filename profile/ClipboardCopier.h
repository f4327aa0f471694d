#pragma once

#include <glibmm/ustring.h>
#include <gtkmm/entry.h>
#include <sigc++/connection.h>

#include <chrono>
#include <memory>

#include "profile/ProfileField.h"

namespace tarvik {

// Quick copy as the window does it: the field goes on the clipboard (QuickCopy), and a password
// does not stay there. Once its time is up, or when the copier goes (at the program's end),
// whichever comes first, the clipboard is emptied if it still holds that password; a later copy
// or another program's text is left alone.
class ClipboardCopier {
 public:
  static constexpr std::chrono::seconds kPasswordLifetime{30};

  explicit ClipboardCopier(std::chrono::milliseconds passwordLifetime = kPasswordLifetime);
  ~ClipboardCopier();
  ClipboardCopier(const ClipboardCopier&) = delete;
  ClipboardCopier& operator=(const ClipboardCopier&) = delete;

  // Copies `entry`, which shows `field`; returns what the status bar says about it: what was
  // copied, when the password goes, or that an empty field left the clipboard as it was.
  Glib::ustring Copy(Gtk::Entry& entry, ProfileField field);

  // Empties the clipboard now if it still holds the password copied here.
  void ForgetPassword();

  bool HoldsPassword() const { return *holdsPassword_; }

 private:
  std::chrono::milliseconds passwordLifetime_;
  // Shared with the clipboard's notice that the copy was replaced, which may come at any time.
  std::shared_ptr<bool> holdsPassword_ = std::make_shared<bool>(false);
  sigc::connection timer_;
};

}  // namespace tarvik
