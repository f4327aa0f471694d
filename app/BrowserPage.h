#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/fixed.h>
#include <gtkmm/infobar.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/statusbar.h>
#include <gtkmm/toolbar.h>
#include <gtkmm/toolitem.h>
#include <gtkmm/viewport.h>

#include <array>
#include <memory>

#include "app/FocusTip.h"
#include "profile/ProfileField.h"

class TCppWebBrowser;

namespace tarvik {

// Page 3 "Браузер": the cool bar with its three bands (Back, Forward and the field selector; the
// address box; the walk's counter, Next, "Выход" and the fill controls), the main browser, the
// quick-copy panel `Panel2` and the status bar.
class BrowserPage {
 public:
  // One quick-copy button a profile field. The rows go in the buttons' keyboard order (the order
  // of their names), which is the panel's focus chain.
  struct QuickCopyButton {
    ProfileField field;
    Gtk::Button BrowserPage::*button;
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

  Gtk::Box TabSheet3{Gtk::ORIENTATION_VERTICAL};
  // The page's tab, made with the window; TabSheet3 goes into it, scrolled in a smaller window,
  // once the page is built.
  Gtk::ScrolledWindow sheet3Scroll;
  Gtk::Viewport sheet3View{Glib::RefPtr<Gtk::Adjustment>(), Glib::RefPtr<Gtk::Adjustment>()};
  Gtk::Box CoolBar1{Gtk::ORIENTATION_VERTICAL};
  // The bands scroll sideways on their own in a narrow window, so that the browser and the
  // quick-copy panel beside it stay in sight.
  Gtk::ScrolledWindow coolBarScroll;
  Gtk::Viewport coolBarView{Glib::RefPtr<Gtk::Adjustment>(), Glib::RefPtr<Gtk::Adjustment>()};
  Gtk::Toolbar ToolBar1, ToolBar2, ToolBar3;
  Gtk::ToolItem toolItem1, toolItem2, toolItem3;
  Gtk::Fixed band1, band2, band3;
  Gtk::Button TBBack, TBForward;
  Gtk::Label Label3;
  Gtk::ComboBoxText ComboBox1{true};
  Gtk::Label band2Text;
  Gtk::ComboBoxText CBURL{true};
  Gtk::Button BitBtn3;                // Next
  std::unique_ptr<FocusTip> nextTip;  // Next's tooltip, shown on focus: it has no caption
  Gtk::Entry Edit2;                   // the walk's counter
  Gtk::Button BitBtn6;                // "Выход"
  Gtk::Button BitBtn20;               // "Заполнить"
  Gtk::CheckButton CheckBox1;         // "Заполнять сам"
  Gtk::Button forgetCorrections;      // forgets what the user taught for the page's forms
  Gtk::Label Label6;                  // "Осталось: P из N" beside the counter
  Gtk::Box browserRow{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Fixed Panel2;
  Gtk::ScrolledWindow panel2Scroll;  // Panel2, scrolled on a screen too short for it
  Gtk::Viewport panel2View{Glib::RefPtr<Gtk::Adjustment>(), Glib::RefPtr<Gtk::Adjustment>()};
  Gtk::Label Label4;
  Gtk::Button BitBtn7, BitBtn13, BitBtn8, BitBtn14, BitBtn9, BitBtn15, BitBtn10, BitBtn16, BitBtn11,
      BitBtn17, BitBtn12, BitBtn18;
  Gtk::Statusbar StatusBar1;
  // In the status bar while it tells of a lesson form filling just learned: forgets that lesson.
  Gtk::Button undoLesson;
  // Above the main browser: said once when web pages run without the sandbox.
  Gtk::InfoBar sandboxNotice;
  Gtk::Label sandboxNoticeText;

 private:
  void BuildBands();
  void BuildFillControls();
  void BuildQuickCopyPanel(TCppWebBrowser& promo);
  void BuildSandboxNotice();
};

}  // namespace tarvik
