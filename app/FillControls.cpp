/*
 * Connects the browser page's fill controls and the browser's page loads to a FormFillBridge,
 * whose fill, learn, forget and failure signals come back here as status-bar messages. Every
 * handler runs under HandlerGuard, so a throw reaches showFailure_ rather than the main loop. The
 * bridge collects the profile's texts afresh at each fill, after the optional account adjustment.
 * undoable_ holds the latest lesson for «Отменить», and walked_ confines filling by itself to the
 * walk site's origin.
 */
#include "app/FillControls.h"

#include <glibmm/main.h>

#include <stdexcept>

#include "app/BrowserPage.h"
#include "app/FailureDisplay.h"
#include "formfill/FillScope.h"
#include "formfill/FillStatus.h"

namespace tarvik {

FillControls::FillControls(Gtk::Window& owner, BrowserPage& page, TCppWebBrowser& browser,
                           ProfileModel& texts, const ProgramSettings& settings,
                           HandlerGuard::Show showFailure)
    : page_(page), settings_(settings), showFailure_(std::move(showFailure)) {
  // The settings load before the checkbox is set, so the box starts at the kept value.
  settings_.Load();
  page_.ShowFillByItself(settings_.FillByItself());
  // A non-empty result from loading the corrections is shown as a notice once the main loop is
  // idle, after construction has returned. `lessons` is captured by value because the local is
  // gone by then.
  const std::string lessons = corrections_.Load();
  if (!lessons.empty()) {
    Glib::signal_idle().connect_once(
        [&owner, lessons] { FailureDisplay::Inform(&owner, lessons); });
  }

  bridge_ = std::make_unique<FormFillBridge>(
      browser,
      [this, &texts] {
        // Collected afresh at every fill, so edits to the profile and a newly set adjustment take
        // effect without reconnecting anything.
        ProfileTexts all;
        for (const auto& info : ProfileFields()) {
          all[static_cast<std::size_t>(info.field)] = texts.Text(info.field);
        }
        // adjust_ stays empty until SetAccountTexts is called, and then the profile's texts go out
        // unchanged.
        if (adjust_) adjust_(all);
        return all;
      },
      &corrections_);
  bridge_->signal_filled().connect(
      [this](int count) { HandlerGuard::Run(showFailure_, [&] { Filled(count); }); });
  bridge_->signal_password_warning().connect([this](const std::string& warning) {
    HandlerGuard::Run(showFailure_, [&] { page_.SayInStatusBar("formfill", warning); });
  });
  bridge_->signal_learned().connect([this](const FormFillBridge::Learned& lesson) {
    HandlerGuard::Run(showFailure_, [&] { Learned(lesson); });
  });
  bridge_->signal_forgotten().connect(
      [this](int forms) { HandlerGuard::Run(showFailure_, [&] { Forgotten(forms); }); });
  bridge_->signal_failed().connect([this](const std::string& message) {
    HandlerGuard::Run(showFailure_, [&] { Failed(message); });
  });
  forgetClicked_ = page_.signal_forget_corrections().connect(
      [this] { HandlerGuard::Run(showFailure_, [this] { ForgetCorrectionsClick(); }); });
  undoClicked_ = page_.signal_undo_lesson().connect(
      [this] { HandlerGuard::Run(showFailure_, [this] { UndoLessonClick(); }); });
  pageLoaded_ = browser.OnPageLoaded().connect([this](const Glib::ustring& uri) {
    HandlerGuard::Run(showFailure_, [&] { PageLoaded(uri); });
  });
  clicked_ = page_.signal_fill().connect(
      [this] { HandlerGuard::Run(showFailure_, [this] { BitBtn20Click(); }); });
  toggled_ = page_.signal_fill_by_itself_toggled().connect(
      [this] { HandlerGuard::Run(showFailure_, [this] { CheckBox1Toggled(); }); });
}

FillControls::~FillControls() {
  // The buttons and the browser belong to the window and outlive this.
  toggled_.disconnect();
  clicked_.disconnect();
  pageLoaded_.disconnect();
  forgetClicked_.disconnect();
  undoClicked_.disconnect();
}

void FillControls::BitBtn20Click() { bridge_->Fill(true); }

void FillControls::CheckBox1Toggled() {
  const bool on = page_.FillByItself();
  try {
    settings_.SetFillByItself(on);
  } catch (...) {
    // The box shows what is kept.
    toggled_.block();
    page_.ShowFillByItself(settings_.FillByItself());
    toggled_.unblock();
    throw;
  }
}

void FillControls::ForgetCorrectionsClick() { bridge_->ForgetPageForms(); }

namespace {

// A box without a name is just "поле"; a named box is quoted, as in "поле «Имя»".
std::string BoxWords(const std::string& box) { return box.empty() ? "поле" : "поле «" + box + "»"; }

}  // namespace

void FillControls::Learned(const FormFillBridge::Learned& lesson) {
  const std::string box = BoxWords(lesson.box);
  // An empty shape means the lesson was to leave the box blank.
  const std::string what = lesson.after.shape.Empty()
                               ? box + " остаётся пустым"
                               : box + " — «" + lesson.after.shape.Describe() + "»";
  page_.SayInStatusBar("formfill", "Запомнено: " + what + " для форм этого вида на всех сайтах");
  // Only the latest lesson can be undone, and each new lesson replaces the previous one.
  undoable_ = lesson;
  page_.OfferUndoLesson(what);
}

void FillControls::UndoLessonClick() {
  if (!undoable_) return;
  const FormFillBridge::Learned lesson = *undoable_;
  // Withdraw comes before Unlearn, so the offer disappears even when Unlearn returns false and
  // nothing is said.
  Withdraw();
  if (!bridge_->Unlearn(lesson)) return;
  page_.SayInStatusBar("formfill",
                       "Отменено: " + BoxWords(lesson.box) + " заполняется, как до этого урока");
}

void FillControls::Withdraw() {
  undoable_.reset();
  // The focus goes back to the page rather than nowhere.
  page_.WithdrawUndoLesson();
}

void FillControls::Forgotten(int forms) {
  Withdraw();
  page_.SayInStatusBar("formfill", forms > 0 ? "Исправления для форм этой страницы забыты"
                                             : "Для форм этой страницы исправлений нет");
}

void FillControls::Failed(const std::string& message) {
  // A message equal to the last one is dropped; a different failure in between lets the first one
  // show again.
  if (message == lastFailure_) return;
  lastFailure_ = message;
  // Thrown so that the surrounding HandlerGuard shows it in the failure box.
  throw std::runtime_error(message);
}

void FillControls::WalkSiteOpened(const std::string& address) { walked_ = address; }

void FillControls::PageLoaded(const std::string& uri) {
  // By itself only at the walk's site's own origin, and never the password.
  if (page_.FillByItself() && FillScope::OwnOrigin(walked_, uri)) bridge_->Fill(false);
}

void FillControls::Filled(int count) {
  // Any fill ends the undo offer, since the fill's own message takes the status bar.
  Withdraw();
  std::string text = FillStatus::Text(count, bridge_->Missed());
  // The warning said before the fill stays while the password is in the page.
  if (!bridge_->PasswordWarning().empty()) text += ". " + bridge_->PasswordWarning();
  page_.SayInStatusBar("formfill", text);
}

}  // namespace tarvik
