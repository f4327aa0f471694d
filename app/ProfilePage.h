#pragma once

#include <glibmm/ustring.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/fixed.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <gtkmm/viewport.h>

#include <array>
#include <functional>
#include <string>

#include "profile/ProfileField.h"
#include "profile/ProfileModel.h"
#include "profile/ProfileStore.h"

namespace tarvik {

// Page 2 "Проект": the twelve profile fields in two columns, "Сохранить" and "Выход". The
// entries show a ProfileModel and write the user's edits into it.
class ProfilePage {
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

  Gtk::Fixed TabSheet2;
  // The page's tab, made with the window; TabSheet2 goes into it, scrolled in a smaller window,
  // once the page is built.
  Gtk::ScrolledWindow sheet2Scroll;
  Gtk::Viewport sheet2View{Glib::RefPtr<Gtk::Adjustment>(), Glib::RefPtr<Gtk::Adjustment>()};
  Gtk::Entry PURL, PName, PDescription, PsmallDiscription, Pkeywords, Pkeywords2, PVName, PVSName,
      PMail, PLogin, PPassword, PPage;
  std::array<Gtk::Label, kProfileFieldCount> fieldLabels;
  Gtk::Button BitBtn2;       // "Сохранить"
  Gtk::Button BitBtn5;       // "Выход"
  Gtk::TextView Memo2;       // never shown: the profile files go through the RTF reader and writer
  Gtk::Label lengthLeft;     // how many characters the focused box still takes
  Gtk::Label profileStatus;  // what the page has to say: saved, not saved, a paste cut short
  // «Заполнить из сайта»: its work is SiteTextControls'.
  Gtk::Button siteTextsButton;

 private:
  void LimitLength(Gtk::Entry& entry, const ProfileFieldInfo& info);

  bool showingModel_ = false;
};

}  // namespace tarvik
