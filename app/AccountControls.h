#pragma once

#include <glibmm/ustring.h>
#include <gtkmm/entry.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/separatormenuitem.h>
#include <gtkmm/window.h>

#include <memory>
#include <optional>
#include <string>

#include "app/Project.h"
#include "catalogue/CatalogueAccounts.h"
#include "formfill/FormFillBridge.h"
#include "profile/ClipboardCopier.h"
#include "text/HandlerGuard.h"

class TCppWebBrowser;

namespace tarvik {

class AccountDialog;
class BrowserPage;
class CatalogueEditing;
class FillControls;

// The account used at each catalogue. When a form with a password box of the walk's site is
// sent, the login and e-mail it held are kept with the record, and a password other than the
// profile's goes into the keyring under the record; the walk's next visit fills them in place of
// the profile's. The grid's context menu shows them (the password masked), copies them (the
// password leaves the clipboard as a quick-copied one does) and changes them in a small dialog.
class AccountControls {
 public:
  AccountControls(Gtk::Window& owner, Project& project, BrowserPage& page, TCppWebBrowser& browser,
                  FillControls& fill, CatalogueEditing& editing, ClipboardCopier& copier,
                  HandlerGuard::Show showFailure);
  ~AccountControls();
  AccountControls(const AccountControls&) = delete;
  AccountControls& operator=(const AccountControls&) = delete;

  // The walk sends the browser to the site of record `id`.
  void WalkSiteOpened(RecordId id, const std::string& address);

  // What a sent form held, for the walk's record when it is of the walk's site.
  void Sent(const FormFillBridge::SentAccount& sent);

  // The menu's work, for the first selected record.
  void CopyLogin();
  void CopyEmail();
  void CopyPassword();
  void ChangeAccount();

  // The dialog, once «Другой логин для этого каталога…» has made it.
  AccountDialog* Dialog() { return dialog_.get(); }

  Gtk::SeparatorMenuItem accountLine;
  Gtk::MenuItem loginItem, emailItem, passwordItem, changeItem;

 private:
  void BuildMenu();
  void MenuOpening();
  // The first selected record and its identity; 0 when none.
  int SelectedRecord() const;
  void Copy(const std::string& text, ProfileField field);
  // The record's own password from the keyring; nothing when it takes the profile's.
  std::optional<Glib::ustring> OwnPassword(RecordId id, const CatalogueAccount& account);
  void Adjust(ProfileTexts& texts);

  Gtk::Window& owner_;
  Project& project_;
  BrowserPage& page_;
  TCppWebBrowser& browser_;
  CatalogueEditing& editing_;
  ClipboardCopier& copier_;
  HandlerGuard::Show showFailure_;
  Gtk::Entry copySource_;  // what the copier takes its text from; never shown
  std::unique_ptr<AccountDialog> dialog_;
  RecordId walkRecord_ = 0;
  std::string walkSite_;
  // The walk's record's own password, read when its site was opened; never written anywhere.
  std::optional<Glib::ustring> walkPassword_;
  sigc::connection sent_, opening_;
};

}  // namespace tarvik
