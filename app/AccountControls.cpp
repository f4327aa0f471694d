/*
 * Keeps each catalogue record's account (login, e-mail, and whether the record has its own
 * password in the keyring) and connects it to the grid's context menu, the form filler and the
 * walk. The constructor loads the accounts, builds the menu items, and subscribes to the filler's
 * text hook, the bridge's sent signal and the menu's opening signal. WalkSiteOpened stores the
 * walk's record, site and password, which Adjust uses to override the profile's texts and Sent
 * uses to keep what a form at that site submitted. ChangeAccount edits the same data through a
 * modal AccountDialog.
 */
#include "app/AccountControls.h"

#include <glibmm/main.h>

#include <stdexcept>

#include "app/AccountDialog.h"
#include "app/BrowserPage.h"
#include "app/CatalogueEditing.h"
#include "app/FillControls.h"
#include "browser/AccessibleName.h"
#include "browser/TCppWebBrowser.h"
#include "catalogue/Records.h"
#include "formfill/FillScope.h"
#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

// A menu shows that there is a password, never how long it is.
constexpr const char* kMask = "••••••";

// A text for a menu item: a mnemonic's underline doubled, and not too long for the screen.
Glib::ustring ForMenu(const std::string& text) {
  Glib::ustring shown(text);
  // A text of 61 or more characters becomes its first 59 plus an ellipsis, so at most 60 are
  // shown; for example, a 70-character login shows as 59 characters and "…".
  if (shown.size() > 60) shown = shown.substr(0, 59) + "…";
  Glib::ustring out;
  // Each underscore is doubled so that set_use_underline shows it instead of taking it as a
  // mnemonic, so "a_b" becomes "a__b". This runs after the cut, so a doubled pair is never split.
  for (const gunichar c : shown) {
    if (c == '_') out += '_';
    out += c;
  }
  return out;
}

}  // namespace

AccountControls::AccountControls(Gtk::Window& owner, Project& project, BrowserPage& page,
                                 TCppWebBrowser& browser, FillControls& fill,
                                 CatalogueEditing& editing, ClipboardCopier& copier,
                                 HandlerGuard::Show showFailure)
    : owner_(owner),
      project_(project),
      page_(page),
      browser_(browser),
      editing_(editing),
      copier_(copier),
      showFailure_(std::move(showFailure)) {
  // A load problem is shown from an idle callback, once the main loop runs; construction goes on
  // with whatever Load left.
  const std::string problem = project_.Accounts().Load();
  if (!problem.empty()) {
    Glib::signal_idle().connect_once([show = showFailure_, problem] { show(problem); });
  }
  BuildMenu();
  // Adjust gets the profile's texts before a fill, so the walk's account can replace them.
  fill.SetAccountTexts([this](ProfileTexts& texts) { Adjust(texts); });
  sent_ = fill.Bridge().signal_sent().connect([this](const FormFillBridge::SentAccount& sent) {
    // Running under HandlerGuard sends any exception from Sent to showFailure_, including the
    // keyring one it rethrows.
    HandlerGuard::Run(showFailure_, [&] { Sent(sent); });
  });
  opening_ = editing_.signal_menu_opening().connect([this] { MenuOpening(); });
}

// Both connections capture this, so they are dropped before the object goes.
AccountControls::~AccountControls() {
  sent_.disconnect();
  opening_.disconnect();
}

void AccountControls::BuildMenu() {
  const struct {
    Gtk::MenuItem* item;
    void (AccountControls::*work)();
    bool modal;
  } items[] = {
      {&loginItem, &AccountControls::CopyLogin, false},
      {&emailItem, &AccountControls::CopyEmail, false},
      {&passwordItem, &AccountControls::CopyPassword, false},
      {&changeItem, &AccountControls::ChangeAccount, true},
  };
  editing_.menu.append(accountLine);
  for (const auto& i : items) {
    i.item->set_use_underline(true);
    const auto work = i.work;
    // Only the change item is modal. Its work runs from idle, so the dialog's nested run() does
    // not start inside the menu's activate handler.
    if (i.modal) {
      // The dialog opens once the menu's activation has returned.
      i.item->signal_activate().connect([this, work] {
        Glib::signal_idle().connect_once(
            [this, work] { HandlerGuard::Run(showFailure_, [&] { (this->*work)(); }); });
      });
    } else {
      i.item->signal_activate().connect(
          [this, work] { HandlerGuard::Run(showFailure_, [&] { (this->*work)(); }); });
    }
    editing_.menu.append(*i.item);
  }
  // Only this label is fixed; the three copy items get their labels and visibility in MenuOpening.
  changeItem.set_label("Другой _логин для этого каталога…");
  AccessibleName::Set(changeItem, "Другой логин для этого каталога");
  accountLine.show();
  changeItem.show();
  // Called once here so that the items are in a consistent state before the menu first opens.
  MenuOpening();
}

int AccountControls::SelectedRecord() const {
  const std::vector<int> records = editing_.SelectedRecords();
  // 0 means no selection; every caller checks for it.
  return records.empty() ? 0 : records.front();
}

void AccountControls::MenuOpening() {
  const int number = SelectedRecord();
  const auto account =
      number ? project_.Accounts().Find(project_.Base().IdOf(number)) : std::nullopt;
  // Any selected record can be changed, even one with no account yet, since the dialog can create
  // one.
  changeItem.set_sensitive(number != 0);
  // An empty label hides the item and leaves its old label and name in place.
  const auto show = [](Gtk::MenuItem& item, const std::string& label, const std::string& name) {
    item.set_visible(!label.empty());
    if (label.empty()) return;
    item.set_label(label);
    AccessibleName::Set(item, name);
  };
  const std::string login = account ? account->login : std::string();
  const std::string email = account ? account->email : std::string();
  // The accessible name carries the full login, uncut and without doubled underscores; only the
  // visible label goes through ForMenu.
  show(loginItem, login.empty() ? "" : "Копировать ло_гин каталога: " + ForMenu(login),
       "Копировать логин каталога " + login);
  show(emailItem, email.empty() ? "" : "Копировать e-_mail каталога: " + ForMenu(email),
       "Копировать e-mail каталога " + email);
  // There are three cases. An own password shows masked and can be copied. An account using the
  // profile's password shows an insensitive note. No account hides the item.
  if (account && account->ownPassword) {
    show(passwordItem, std::string("Копировать _пароль каталога: ") + kMask,
         "Копировать пароль каталога, скрытый");
    passwordItem.set_sensitive(true);
  } else if (account) {
    show(passwordItem, "Пароль каталога: как в профиле", "Пароль каталога: как в профиле");
    passwordItem.set_sensitive(false);
  } else {
    show(passwordItem, "", "");
  }
}

void AccountControls::Copy(const std::string& text, ProfileField field) {
  // The hidden entry holds the text only for the copier call and is emptied right after; the
  // copier's message goes to the status line.
  copySource_.set_text(text);
  const Glib::ustring said = copier_.Copy(copySource_, field);
  copySource_.set_text("");
  editing_.editStatus.set_text(said);
}

void AccountControls::CopyLogin() {
  const int number = SelectedRecord();
  if (!number) return;
  // Each copy reads the selection and account again when activated, rather than using what the
  // menu showed.
  const auto account = project_.Accounts().Find(project_.Base().IdOf(number));
  if (account) Copy(account->login, ProfileField::PLogin);
}

void AccountControls::CopyEmail() {
  const int number = SelectedRecord();
  if (!number) return;
  const auto account = project_.Accounts().Find(project_.Base().IdOf(number));
  if (account) Copy(account->email, ProfileField::PMail);
}

void AccountControls::CopyPassword() {
  const int number = SelectedRecord();
  if (!number) return;
  const RecordId id = project_.Base().IdOf(number);
  const auto account = project_.Accounts().Find(id);
  if (!account) return;
  const auto password = OwnPassword(id, *account);
  // Nothing comes back either when the record takes the profile's password or when the keyring has
  // no entry for it.
  if (!password) {
    editing_.editStatus.set_text("В хранилище паролей нет пароля этого каталога");
    return;
  }
  Copy(*password, ProfileField::PPassword);
}

std::optional<Glib::ustring> AccountControls::OwnPassword(RecordId id,
                                                          const CatalogueAccount& account) {
  // A record that takes the profile's password never reaches the keyring.
  if (!account.ownPassword) return std::nullopt;
  return project_.Passwords().LookupRecord(id);
}

void AccountControls::WalkSiteOpened(RecordId id, const std::string& address) {
  walkRecord_ = id;
  walkSite_ = address;
  // The old password is cleared first, so a failed read leaves none rather than the previous
  // site's.
  walkPassword_.reset();
  const auto account = project_.Accounts().Find(id);
  if (!account || !account->ownPassword) return;
  try {
    walkPassword_ = OwnPassword(id, *account);
  } catch (const std::runtime_error& e) {
    // The site opens all the same; only its own password is not filled.
    page_.SayInStatusBar("account", e.what());
  }
}

void AccountControls::Adjust(ProfileTexts& texts) {
  // Nothing is adjusted when there is no walk record (0) or its row is gone.
  if (!walkRecord_ || !project_.Base().RowOf(walkRecord_)) return;
  // Only at the catalogue's own site: another site gets the profile's texts.
  if (!FillScope::OwnOrigin(walkSite_, browser_.LocationURL())) return;
  const auto account = project_.Accounts().Find(walkRecord_);
  if (!account) return;
  // An empty login or e-mail leaves the profile's text; the password is replaced only if it was
  // read when the site opened.
  if (!account->login.empty())
    texts[static_cast<std::size_t>(ProfileField::PLogin)] = account->login;
  if (!account->email.empty())
    texts[static_cast<std::size_t>(ProfileField::PMail)] = account->email;
  if (walkPassword_) texts[static_cast<std::size_t>(ProfileField::PPassword)] = *walkPassword_;
}

void AccountControls::Sent(const FormFillBridge::SentAccount& sent) {
  // Only a form of the walk's site, for a record still there.
  if (!walkRecord_ || !FillScope::OwnOrigin(walkSite_, sent.page)) return;
  const int number = project_.Base().RowOf(walkRecord_);
  // The row number must still be a record; otherwise nothing is kept.
  if (!Records(project_.Base()).Has(number)) return;
  // A form with nothing in these fields changes nothing and reports nothing.
  if (sent.login.empty() && sent.email.empty() && sent.password.empty()) return;
  // Starts from the stored account, or an empty one; a field the form left empty keeps its stored
  // value.
  CatalogueAccount account = project_.Accounts().Find(walkRecord_).value_or(CatalogueAccount{});
  if (!sent.login.empty()) account.login = sent.login;
  if (!sent.email.empty()) account.email = sent.email;
  std::string keyringProblem;
  if (!sent.password.empty()) {
    // A password equal to the profile's is not the record's own. If the profile's is "abc" and
    // "abc" was sent, own is false, and a keyring entry the record had is cleared.
    const bool own = sent.password != project_.Texts().Text(ProfileField::PPassword).raw();
    try {
      if (own) {
        project_.Passwords().StoreRecord(walkRecord_, sent.password);
        walkPassword_ = Glib::ustring(sent.password);
      } else if (account.ownPassword) {
        project_.Passwords().ClearRecord(walkRecord_);
        walkPassword_.reset();
      }
      // The flag changes only when the keyring step succeeded; on failure it keeps its old value.
      account.ownPassword = own;
    } catch (const std::runtime_error& e) {
      keyringProblem = e.what();
    }
  }
  // The login and e-mail are kept even when the keyring failed; that failure is thrown only after
  // the status line has been set.
  project_.Accounts().Keep(walkRecord_, account);
  std::string said = "Запись " + std::to_string(number) + ": запомнен логин каталога";
  if (!account.login.empty()) said += " «" + CatalogueAccounts::Clean(account.login) + "»";
  if (account.ownPassword) said += ", его пароль — в хранилище паролей";
  page_.SayInStatusBar("account", said);
  if (!keyringProblem.empty()) throw std::runtime_error(keyringProblem);
}

void AccountControls::ChangeAccount() {
  const int number = SelectedRecord();
  if (!number) return;
  const RecordId id = project_.Base().IdOf(number);
  CatalogueAccount account = project_.Accounts().Find(id).value_or(CatalogueAccount{});
  // The password box is filled from the keyring, and left empty when the record takes the
  // profile's password.
  const Glib::ustring password = OwnPassword(id, account).value_or(Glib::ustring());
  // The dialog is made on first use and then reused.
  if (!dialog_) dialog_ = std::make_unique<AccountDialog>(owner_);
  dialog_->Show(number, AnsiCodec::ToUtf8(project_.Base().Cell(Catalogue::kUrl, number)),
                account.login, account.email, password);
  // run() blocks in a nested main loop until a response, so the grid may change meanwhile.
  const int response = dialog_->run();
  dialog_->hide();
  const std::string typed = dialog_->Password();
  // The typed password is read and the box emptied whatever the response, so the hidden dialog
  // does not keep it.
  dialog_->accountPassword.set_text("");
  if (response != Gtk::RESPONSE_ACCEPT) return;
  // The record may have gone while the dialog was open.
  if (project_.Base().RowOf(id) != number) return;
  account.login = dialog_->Login();
  account.email = dialog_->Email();
  // An own password must be non-empty and differ from the profile's; an empty box means the
  // profile's password.
  const bool own = !typed.empty() && typed != project_.Texts().Text(ProfileField::PPassword).raw();
  if (own) {
    // The keyring is written only when the password differs from the one it already held.
    if (typed != password.raw()) project_.Passwords().StoreRecord(id, typed);
  } else if (account.ownPassword) {
    project_.Passwords().ClearRecord(id);
  }
  account.ownPassword = own;
  // The walk's password is updated in memory, so the next fill at its site uses the new one
  // without the site being opened again.
  if (id == walkRecord_) walkPassword_ = own ? std::optional<Glib::ustring>(typed) : std::nullopt;
  project_.Accounts().Keep(id, account);
  editing_.editStatus.set_text(
      "Запись " + std::to_string(number) +
      (account.Empty() ? ": логин каталога забыт" : ": логин каталога сохранён"));
}

}  // namespace tarvik
