/*
 * Links the profile page's button to an asynchronous SiteTextFetch, then to a SiteTextsDialog,
 * then to the page's boxes. A click runs Start; the fetch's done signal runs Fetched, which builds
 * the offers and opens the dialog; the dialog's response runs Answered. Each of these handlers
 * runs through HandlerGuard::Run, which shows a failure over `owner`. While a fetch runs or
 * `dialog_` is set, a new click starts nothing.
 */
#include "app/SiteTextControls.h"

#include <glibmm/main.h>

#include <utility>
#include <vector>

#include "app/FailureDisplay.h"
#include "app/ProfilePage.h"
#include "app/SiteTextsDialog.h"
#include "profile/LengthLimit.h"

namespace tarvik {

SiteTextControls::SiteTextControls(Gtk::Window& owner, ProfilePage& page, Gtk::Button& button,
                                   SiteTextFetch::Options options)
    : owner_(owner),
      page_(page),
      button_(button),
      showFailure_([&owner](const std::string& message) { FailureDisplay::Show(&owner, message); }),
      fetch_(std::move(options)) {
  // Each signal handler is wrapped, so a thrown failure is shown instead of leaving the handler.
  clicked_ = button_.signal_clicked().connect(
      [this] { HandlerGuard::Run(showFailure_, [this] { Start(); }); });
  done_ = fetch_.signal_done().connect([this](const SiteTextFetch::Result& result) {
    HandlerGuard::Run(showFailure_, [this, &result] { Fetched(result); });
  });
}

SiteTextControls::~SiteTextControls() {
  // Disconnecting before cancelling means no click or finished fetch calls into this object once
  // it is gone.
  clicked_.disconnect();
  done_.disconnect();
  fetch_.Cancel();
}

void SiteTextControls::Start() {
  // A second click during a fetch, or while the dialog is still open, is ignored.
  if (fetch_.Running() || dialog_) return;
  const std::string address = page_.Field(ProfileField::PURL).get_text();
  const std::string problem = fetch_.Start(address);
  // When the fetch cannot begin, the problem is said on the page and the button stays sensitive.
  if (!problem.empty()) {
    page_.SayOnProfilePage(problem);
    return;
  }
  button_.set_sensitive(false);
  page_.SayOnProfilePage("Загружается страница сайта " + address + "…");
}

void SiteTextControls::Fetched(const SiteTextFetch::Result& result) {
  // The button is usable again whether or not texts were found.
  button_.set_sensitive(true);
  if (!result.found) {
    page_.SayOnProfilePage(result.message + " Поля профиля не изменены.");
    return;
  }
  const SiteTexts& texts = result.texts;
  // Six candidate fields, in the order the dialog lists them. Empty site texts are dropped below,
  // and each offer carries the box's current text so the dialog can tell which fields the user
  // already filled.
  const std::pair<ProfileField, const std::string*> offered[] = {
      {ProfileField::PName, &texts.title},
      {ProfileField::PDescription, &texts.longDescription},
      {ProfileField::PsmallDiscription, &texts.shortDescription},
      {ProfileField::Pkeywords, &texts.keywords},
      {ProfileField::Pkeywords2, &texts.keywords2},
      {ProfileField::PMail, &texts.email},
  };
  std::vector<SiteTextsDialog::Offer> offers;
  for (const auto& [field, text] : offered)
    if (!text->empty()) offers.push_back({field, *text, page_.Field(field).get_text()});
  page_.SayOnProfilePage("Страница сайта загружена: выберите тексты для профиля.");
  // `dialog_` stays set until Answered, and that keeps Start from beginning another fetch.
  dialog_ = std::make_unique<SiteTextsDialog>(owner_, result.address, offers, result.note);
  dialog_->signal_response().connect([this](int response) {
    HandlerGuard::Run(showFailure_, [this, response] { Answered(response); });
  });
  dialog_->present();
}

void SiteTextControls::Answered(int response) {
  // The choice is read before the dialog is hidden and handed away.
  const auto chosen = dialog_->Chosen();
  dialog_->hide();
  // The dialog goes once its handler has returned.
  Glib::signal_idle().connect_once(
      [dialog = std::shared_ptr<SiteTextsDialog>(std::move(dialog_))] {});
  if (response != Gtk::RESPONSE_OK) {
    page_.SayOnProfilePage("Тексты со страницы сайта не взяты; поля профиля не изменены.");
    return;
  }
  // Into the boxes as if typed there: the profile follows them, and «Сохранить» saves it.
  for (const auto& [field, text] : chosen) LengthLimit::SetTextUnlimited(page_.Field(field), text);
  // Accepting with nothing checked still changes no box, and says so.
  if (chosen.empty()) {
    page_.SayOnProfilePage("Ни один текст не отмечен; поля профиля не изменены.");
  } else {
    page_.SayOnProfilePage(
        "Тексты со страницы сайта вставлены в поля: " + std::to_string(chosen.size()) +
        ". Чтобы сохранить их, нажмите «Сохранить».");
  }
}

}  // namespace tarvik
