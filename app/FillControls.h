#pragma once

#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "formfill/FillCorrections.h"
#include "formfill/FillSettings.h"
#include "formfill/FormFillBridge.h"
#include "profile/ProfileModel.h"
#include "text/HandlerGuard.h"

class TCppWebBrowser;

namespace tarvik {

class BrowserPage;

// "Заполнить" and "Заполнять сам": the page's forms from the profile, by the button (password
// included) or by themselves after each page of the walk's site's own origin has loaded (never the
// password). The status bar says how many boxes were filled, and where the password went. What the
// user corrects in a filled form is kept for forms of its kind, until "Забыть исправления для
// этой формы"; each lesson is told in the status bar with what was learned, and its «Отменить»
// there forgets that lesson only.
class FillControls {
 public:
  FillControls(Gtk::Window& owner, BrowserPage& page, TCppWebBrowser& browser, ProfileModel& texts,
               const ProgramSettings& settings, HandlerGuard::Show showFailure);
  ~FillControls();
  FillControls(const FillControls&) = delete;
  FillControls& operator=(const FillControls&) = delete;

  void BitBtn20Click();
  void CheckBox1Toggled();
  void ForgetCorrectionsClick();
  void UndoLessonClick();
  // The walk sends the browser to `address`: its site is the one filled by itself.
  void WalkSiteOpened(const std::string& address);

  FormFillBridge& Bridge() { return *bridge_; }
  // Changes the profile's texts for each fill, where a catalogue has an account of its own.
  void SetAccountTexts(std::function<void(ProfileTexts&)> adjust) { adjust_ = std::move(adjust); }
  // The profile's variants and the walk's record's turn at fill time.
  void SetVariants(std::function<FormFillBridge::Variants()> variants) {
    bridge_->SetVariants(std::move(variants));
  }

 private:
  void PageLoaded(const std::string& uri);
  void Filled(int count);
  void Forgotten(int forms);
  void Failed(const std::string& message);
  void Learned(const FormFillBridge::Learned& lesson);
  // Ends the offer to undo the last lesson (another message takes the status bar).
  void Withdraw();

  BrowserPage& page_;
  FillSettings settings_;
  HandlerGuard::Show showFailure_;
  FillCorrections corrections_;
  std::string lastFailure_;  // a failure to keep a lesson is shown once, not at every key
  std::unique_ptr<FormFillBridge> bridge_;
  std::string walked_;                               // the address the walk opened last
  std::optional<FormFillBridge::Learned> undoable_;  // the lesson «Отменить» forgets
  std::function<void(ProfileTexts&)> adjust_;
  sigc::connection toggled_, clicked_, pageLoaded_, forgetClicked_, undoClicked_;
};

}  // namespace tarvik
