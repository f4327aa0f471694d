#pragma once

#include <glibmm/signalproxy.h>
#include <glibmm/ustring.h>

#include <array>

#include "app/BrowserPageControls.h"
#include "profile/ProfileField.h"

class TCppWebBrowser;

namespace tarvik {

namespace test {
struct PageAccess;
}

// Page 3 "Браузер": the cool bar with its three bands (Back, Forward and the field selector; the
// address box; the walk's counter, Next, "Выход" and the fill controls), the main browser, the
// quick-copy panel `Panel2` and the status bar. Its controls are its own.
class BrowserPage : private BrowserPageControls {
 public:
  // One quick-copy button a profile field. The rows go in the buttons' keyboard order (the order
  // of their names), which is the panel's focus chain.
  struct QuickCopyButton {
    ProfileField field;
    Gtk::Button BrowserPageControls::*button;
    const char* caption;
    int top;            // the button's place in the panel, pixels; left edge 8, size 129 x 25
    int shortcutDigit;  // Ctrl+digit presses the button; 0: no shortcut
    // What the caption leaves unsaid, the tooltip's first line; none when null. The two keyword
    // captions differ only by a comma.
    const char* hint = nullptr;
  };
  static const std::array<QuickCopyButton, kProfileFieldCount> kQuickCopyButtons;

  // `main` fills the page between the cool bar and the status bar, `promo` stands in the panel.
  void BuildBrowserPage(TCppWebBrowser& main, TCppWebBrowser& promo);
  void NameBrowserControls();

  Gtk::Button& QuickCopyButtonOf(ProfileField field);
  // Told once, when pages run without the sandbox.
  void ShowSandboxNotice();
  // The status bar's text of one context, replacing the earlier one of that context.
  void SayInStatusBar(const char* context, const Glib::ustring& text);

  // The page's tab.
  Gtk::Widget& Tab() { return sheet3Scroll; }

  // The address box and the buttons that move through the history, with the status bar: the
  // navigation works them.
  Gtk::ComboBoxText& AddressBox() { return CBURL; }
  Gtk::Button& BackButton() { return TBBack; }
  Gtk::Button& ForwardButton() { return TBForward; }
  Gtk::Statusbar& StatusBar() { return StatusBar1; }
  void SetAddress(const Glib::ustring& address) { CBURL.get_entry()->set_text(address); }
  bool HoldsAddressBox(const Gtk::Widget* widget) const;

  // The walk's counter and the remaining count beside it.
  void ShowCounter(const Glib::ustring& text) { Edit2.set_text(text); }
  void ShowRemaining(const Glib::ustring& text) { Label6.set_text(text); }
  Glib::SignalProxy<void> signal_next() { return BitBtn3.signal_clicked(); }
  Glib::SignalProxy<void> signal_exit() { return BitBtn6.signal_clicked(); }

  // The field selector: its item, set without a change of the user's when `quietly`.
  Glib::SignalProxy<void> signal_selector_changed() { return ComboBox1.signal_changed(); }
  int SelectorItem() { return ComboBox1.get_active_row_number(); }
  void ShowSelectorItem(int item) { ComboBox1.set_active(item); }

  // Form filling's controls: "Заполнить", "Заполнять сам", the forgetting of corrections, and the
  // status bar's «Отменить» of the lesson just learned.
  Glib::SignalProxy<void> signal_fill() { return BitBtn20.signal_clicked(); }
  Glib::SignalProxy<void> signal_fill_by_itself_toggled() { return CheckBox1.signal_toggled(); }
  Glib::SignalProxy<void> signal_forget_corrections() { return forgetCorrections.signal_clicked(); }
  Glib::SignalProxy<void> signal_undo_lesson() { return undoLesson.signal_clicked(); }
  bool FillByItself() const { return CheckBox1.get_active(); }
  void ShowFillByItself(bool on) { CheckBox1.set_active(on); }
  void PressFill() { BitBtn20.clicked(); }
  // Offers «Отменить» for the lesson `what`, and takes the offer back.
  void OfferUndoLesson(const Glib::ustring& what);
  void WithdrawUndoLesson();

 private:
  friend struct test::PageAccess;

  void BuildBands();
  void BuildFillControls();
  void BuildQuickCopyPanel(TCppWebBrowser& promo);
  void BuildSandboxNotice();
};

}  // namespace tarvik
