#pragma once

#include <gtkmm/button.h>
#include <gtkmm/window.h>
#include <sigc++/connection.h>

#include <memory>
#include <string>

#include "check/SiteTextFetch.h"
#include "text/HandlerGuard.h"

namespace tarvik {

class ProfilePage;
class SiteTextsDialog;

// «Заполнить из сайта» on the profile page: the page at «URL проекта» is fetched (the button
// insensitive and the page's status line saying so meanwhile), its texts offered in
// «Тексты со страницы сайта», and the ones accepted put into the page's boxes, unsaved like any
// edit. Whatever goes wrong is said on the status line, and no box changes.
class SiteTextControls {
 public:
  SiteTextControls(Gtk::Window& owner, ProfilePage& page, Gtk::Button& button,
                   SiteTextFetch::Options options = {});
  ~SiteTextControls();
  SiteTextControls(const SiteTextControls&) = delete;
  SiteTextControls& operator=(const SiteTextControls&) = delete;

  // The button's work.
  void Start();

 private:
  void Fetched(const SiteTextFetch::Result& result);
  void Answered(int response);

  Gtk::Window& owner_;
  ProfilePage& page_;
  Gtk::Button& button_;
  HandlerGuard::Show showFailure_;
  SiteTextFetch fetch_;
  std::unique_ptr<SiteTextsDialog> dialog_;
  sigc::connection clicked_, done_;
};

}  // namespace tarvik
