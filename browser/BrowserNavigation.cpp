#include "browser/BrowserNavigation.h"

#include <gtkmm/entry.h>

#include "browser/AddressPolicy.h"
#include "browser/ProgressText.h"
#include "browser/SecretAddress.h"

namespace tarvik {

BrowserNavigation::BrowserNavigation(Gtk::ComboBoxText& CBURL, Gtk::Button& TBBack,
                                     Gtk::Button& TBForward, TCppWebBrowser& CppWebBrowser1,
                                     Gtk::Statusbar& StatusBar1, Promotion& promotion)
    : CBURL_(CBURL),
      TBBack_(TBBack),
      TBForward_(TBForward),
      CppWebBrowser1_(CppWebBrowser1),
      StatusBar1_(StatusBar1),
      promotion_(promotion),
      statusContext_(StatusBar1.get_context_id("progress")) {
  TBBack_.set_sensitive(false);
  TBForward_.set_sensitive(false);
  // Only keys count as typing: the program puts texts into the box too (the walk, Back).
  if (Gtk::Entry* entry = CBURL_.get_entry()) {
    entry->signal_key_press_event().connect(
        [this](GdkEventKey*) {
          typed_ = true;
          return false;
        },
        false);
  }
  pageStarted_ = CppWebBrowser1_.OnLoadStarted().connect(
      [this] { StatusBar1_.remove_all_messages(statusContext_); });
}

BrowserNavigation::~BrowserNavigation() { pageStarted_.disconnect(); }

void BrowserNavigation::NavigateAll() {
  const Glib::ustring address = CBURL_.get_entry_text();
  typed_ = false;
  if (CppWebBrowser1_.Navigate(address)) reached_ = Keepable(address.raw());
  promotion_.PromotionStep();
}

std::string BrowserNavigation::Keepable(const std::string& address) {
  if (!password_) return address;
  const std::string kept = SecretAddress::Keepable(address, password_());
  if (kept != address) ShowStatus(SecretAddress::CutText(kept));
  return kept;
}

bool BrowserNavigation::UserIsTyping() const {
  const Gtk::Entry* entry = CBURL_.get_entry();
  return typed_ && entry && entry->is_focus();
}

bool BrowserNavigation::CBURLKeyDown(GdkEventKey* event) {
  if (event && (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter))
    NavigateAll();
  return false;
}

void BrowserNavigation::MoveTo(int index) {
  // The box's selection may have moved since the buttons were set (a pick from the list, typing),
  // so the item may not exist: then there is nowhere to go.
  if (index < 0 || index >= history_.Count()) return;
  if (Gtk::Entry* entry = CBURL_.get_entry()) entry->set_text(history_.Items()[index]);
  NavigateAll();
}

void BrowserNavigation::TBBackClick() { MoveTo(CBURL_.get_active_row_number() + 1); }

void BrowserNavigation::TBForwardClick() { MoveTo(CBURL_.get_active_row_number() - 1); }

void BrowserNavigation::CppWebBrowser1BeforeNavigate2(const Glib::ustring& url) {
  if (updating_) return;
  const std::string kept = Keepable(url.raw());
  updating_ = true;
  const bool typing = UserIsTyping();
  Gtk::Entry* entry = CBURL_.get_entry();
  const Glib::ustring typed = entry ? entry->get_text() : Glib::ustring();
  const int cursor = entry ? entry->get_position() : 0;
  const int before = history_.Count();
  const int selected = history_.Record(kept);
  if (history_.Count() != before) CBURL_.prepend(kept);
  // Selecting an item puts its stored text into the box, whatever case the browser reported.
  CBURL_.set_active(selected);
  if (typing && entry) {
    entry->set_text(typed);
    entry->set_position(cursor);
  }
  TBForward_.set_sensitive(history_.ForwardEnabled());
  TBBack_.set_sensitive(history_.BackEnabled());
  updating_ = false;
}

void BrowserNavigation::CppWebBrowser1MainFrameAddress(const Glib::ustring& url,
                                                       TCppWebBrowser::Reached how) {
  if (how != TCppWebBrowser::Reached::kFollowed) return;
  // Told right after the history update, which has said already if the address was cut.
  reached_ = password_ ? SecretAddress::Keepable(url.raw(), password_()) : url.raw();
}

void BrowserNavigation::CppWebBrowser1ProgressChange(int progress, int progressMax) {
  std::string name = CppWebBrowser1_.LocationName().raw();
  if (name.empty()) {
    // Until its title has come, and on a page that has none, a document is named by its
    // address, as a browser's location name is; never with the password a GET form put in it.
    const std::string address = CppWebBrowser1_.LocationURL().raw();
    name = password_ ? SecretAddress::Keepable(address, password_()) : address;
  }
  const auto text = ProgressText::Format(name, progress, progressMax);
  if (text) ShowStatus(*text);
}

void BrowserNavigation::BrowserRefused(const Glib::ustring& url) {
  ShowStatus(AddressPolicy::RefusalText(url.raw()));
}

void BrowserNavigation::CppWebBrowser1Notice(const Glib::ustring& text) { ShowStatus(text); }

void BrowserNavigation::ShowStatus(const Glib::ustring& text) {
  // One text at a time: the newest replaces the last, as the progress text always has.
  StatusBar1_.remove_all_messages(statusContext_);
  StatusBar1_.push(text, statusContext_);
}

}  // namespace tarvik
