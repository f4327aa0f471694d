#pragma once

#include <gdk/gdk.h>
#include <glibmm/ustring.h>

#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/statusbar.h>
#include <functional>
#include <string>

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
  ~BrowserNavigation();
  BrowserNavigation(const BrowserNavigation&) = delete;
  BrowserNavigation& operator=(const BrowserNavigation&) = delete;

  // Loads the address box's text as it stands, then moves the promotional panels on.
  void NavigateAll();

  // Enter (with any modifiers) navigates. Returns false: the key goes on to the box.
  bool CBURLKeyDown(GdkEventKey* event);

  // Move one item down (older) or up (newer) from the box's selected item; nothing happens when
  // there is no such item.
  void TBBackClick();
  void TBForwardClick();

  // The history update, for every new address of the main browser's page (never its frames).
  // While the user is typing into the box, the list and the buttons follow but the text stays.
  void CppWebBrowser1BeforeNavigate2(const Glib::ustring& url);

  // How the page came to its address: only one reached by a link, by typing or by the walk is
  // the site's page to keep; a form's result page and the redirects after it are not.
  void CppWebBrowser1MainFrameAddress(const Glib::ustring& url, TCppWebBrowser::Reached how);

  // The last page reached by following a link, typing or the walk (UTF-8), never carrying the
  // password; empty before the first.
  const std::string& Reached() const { return reached_; }

  // Where the project's password comes from: an address that carries it is kept without its
  // query and fragment, and the status bar says so.
  void SetPassword(std::function<std::string()> password) { password_ = std::move(password); }
  // `address` as it may be kept.
  std::string Keepable(const std::string& address);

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
  bool UserIsTyping() const;

  Gtk::ComboBoxText& CBURL_;
  Gtk::Button& TBBack_;
  Gtk::Button& TBForward_;
  TCppWebBrowser& CppWebBrowser1_;
  Gtk::Statusbar& StatusBar1_;
  Promotion& promotion_;
  NavigationHistory history_;
  std::function<std::string()> password_;
  std::string reached_;
  // A new page clears what the status bar said about the last one.
  sigc::connection pageStarted_;
  bool updating_ = false;
  bool typed_ = false;  // a key was pressed in the box since the last navigation the box asked for
  guint statusContext_ = 0;
};

}  // namespace tarvik
