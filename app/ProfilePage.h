#pragma once

#include <glibmm/signalproxy.h>
#include <glibmm/ustring.h>
#include <gtkmm/entry.h>

#include <functional>
#include <string>

#include "app/ProfilePageControls.h"
#include "profile/ProfileField.h"
#include "profile/ProfileModel.h"
#include "profile/ProfileStore.h"

namespace tarvik {

namespace test {
struct PageAccess;
}

// Page 2 "Проект": the twelve profile fields in two columns, "Сохранить" and "Выход". The
// entries show a ProfileModel and write the user's edits into it. Its controls are its own.
class ProfilePage : private ProfilePageControls {
 public:
  void BuildProfilePage();
  void NameProfileControls();

  Gtk::Entry& Field(ProfileField field);

  // Each entry shows its text of `model`, and what the user types goes into it.
  void ShowProfile(ProfileModel& model);
  // The password field follows the keyring's answer: read-only, saying why, until it has come.
  void ShowPasswordState(ProfileStore::PasswordState state, const std::string& problem);
  // The password field follows `store`'s keyring from now on; a failure to reach it, or to keep
  // a saved password, goes to `showFailure`.
  void FollowKeyring(ProfileStore& store, std::function<void(const std::string&)> showFailure);
  // The page's own status line.
  void SayOnProfilePage(const Glib::ustring& text);
  // Runs `save` and says on the page whether the profile was saved; a failure is said and goes
  // on to the caller.
  void SaveProfileAndSay(const std::function<void()>& save);

  // The page's tab.
  Gtk::Widget& Tab() { return sheet2Scroll; }
  Glib::SignalProxy<void> signal_save() { return BitBtn2.signal_clicked(); }
  Glib::SignalProxy<void> signal_exit() { return BitBtn5.signal_clicked(); }
  // «Заполнить из сайта», for the part that fetches the site's texts.
  Gtk::Button& SiteTextsButton() { return siteTextsButton; }
  // The page's sheet, for the parts that place a control of their own beside its boxes.
  Gtk::Fixed& Sheet() { return TabSheet2; }
  // "Сохранить", the page's default button.
  void PressSave() { BitBtn2.clicked(); }

 private:
  friend struct test::PageAccess;

  void LimitLength(Gtk::Entry& entry, const ProfileFieldInfo& info);

  bool showingModel_ = false;
};

}  // namespace tarvik
