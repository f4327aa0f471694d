#pragma once

#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/fixed.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <gtkmm/viewport.h>

#include <array>

#include "profile/ProfileField.h"

namespace tarvik {

// The controls of the page "Проект" under the form's names, held by the page to itself.
struct ProfilePageControls {
  // Made and destroyed in one place, not in each file that holds a page.
  ProfilePageControls();
  ~ProfilePageControls();
  ProfilePageControls(const ProfilePageControls&) = delete;
  ProfilePageControls& operator=(const ProfilePageControls&) = delete;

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
};

}  // namespace tarvik
