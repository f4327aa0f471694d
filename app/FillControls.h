#pragma once

#include <gtkmm/window.h>

#include <memory>
#include <string>

#include "formfill/FillSettings.h"
#include "formfill/FormFillBridge.h"
#include "profile/ProfileModel.h"
#include "text/HandlerGuard.h"

class TCppWebBrowser;

namespace tarvik {

class BrowserPage;

// "Заполнить" and "Заполнять сам": the page's forms from the profile, by the button (password
// included) or by themselves after each page of the walk's site's own origin has loaded (never the
// password). The status bar says how many boxes were filled, and where the password went.
class FillControls {
 public:
  FillControls(Gtk::Window& owner, BrowserPage& page, TCppWebBrowser& browser, ProfileModel& texts,
               FillSettings& settings, HandlerGuard::Show showFailure);
  ~FillControls();
  FillControls(const FillControls&) = delete;
  FillControls& operator=(const FillControls&) = delete;

  void BitBtn20Click();
  void CheckBox1Toggled();
  // The walk sends the browser to `address`: its site is the one filled by itself.
  void WalkSiteOpened(const std::string& address);

  FormFillBridge& Bridge() { return *bridge_; }

 private:
  void PageLoaded(const std::string& uri);
  void Filled(int count);

  BrowserPage& page_;
  FillSettings& settings_;
  HandlerGuard::Show showFailure_;
  std::unique_ptr<FormFillBridge> bridge_;
  std::string walked_;  // the address the walk opened last
  sigc::connection toggled_, clicked_, pageLoaded_;
};

}  // namespace tarvik
