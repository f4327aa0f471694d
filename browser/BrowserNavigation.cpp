#include "browser/BrowserNavigation.h"

#include <gtkmm/entry.h>

#include "browser/AddressPolicy.h"
#include "browser/ProgressText.h"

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
}

void BrowserNavigation::NavigateAll() {
  CppWebBrowser1_.Navigate(CBURL_.get_entry_text());
  promotion_.PromotionStep();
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
  updating_ = true;
  const int before = history_.Count();
  const int selected = history_.Record(url.raw());
  if (history_.Count() != before) CBURL_.prepend(url);
  // Selecting an item puts its stored text into the box, whatever case the browser reported.
  CBURL_.set_active(selected);
  TBForward_.set_sensitive(history_.ForwardEnabled());
  TBBack_.set_sensitive(history_.BackEnabled());
  updating_ = false;
}

void BrowserNavigation::CppWebBrowser1ProgressChange(int progress, int progressMax) {
  const auto text =
      ProgressText::Format(CppWebBrowser1_.LocationName().raw(), progress, progressMax);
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
