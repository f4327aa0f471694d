#pragma once

#include <gdk/gdk.h>
#include <glibmm/ustring.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/statusbar.h>

#include "browser/NavigationHistory.h"
#include "browser/Promotion.h"
#include "browser/TCppWebBrowser.h"

namespace tarvik {

// The browser page's navigation: the address box whose items are the history, Back and Forward,
// and the progress text. The window connects the controls' signals to these methods.
class BrowserNavigation {
 public:
  BrowserNavigation(Gtk::ComboBoxText& CBURL, Gtk::Button& TBBack, Gtk::Button& TBForward,
                    TCppWebBrowser& CppWebBrowser1, Gtk::Statusbar& StatusBar1,
                    Promotion& promotion);

  // Loads the address box's text as it stands, then moves the promotional panels on.
  void NavigateAll();

  // Enter (with any modifiers) navigates. Returns false: the key goes on to the box.
  bool CBURLKeyDown(GdkEventKey* event);

  // Move one item down (older) or up (newer) from the box's selected item; nothing happens when
  // there is no such item.
  void TBBackClick();
  void TBForwardClick();

  // The history update, for every navigation of the main browser.
  void CppWebBrowser1BeforeNavigate2(const Glib::ustring& url);

  // The status bar's download text.
  void CppWebBrowser1ProgressChange(int progress, int progressMax);

  // An address one of the views refused to load: the status bar names it.
  void BrowserRefused(const Glib::ustring& url);
  // What the main browser has to tell (a page that cannot be shown, its web process gone).
  void CppWebBrowser1Notice(const Glib::ustring& text);

  const NavigationHistory& History() const { return history_; }
  // True while the history update changes the box: its `changed` signal comes from here then.
  bool UpdatingHistory() const { return updating_; }

 private:
  void MoveTo(int index);
  void ShowStatus(const Glib::ustring& text);

  Gtk::ComboBoxText& CBURL_;
  Gtk::Button& TBBack_;
  Gtk::Button& TBForward_;
  TCppWebBrowser& CppWebBrowser1_;
  Gtk::Statusbar& StatusBar1_;
  Promotion& promotion_;
  NavigationHistory history_;
  bool updating_ = false;
  guint statusContext_ = 0;
};

}  // namespace tarvik
