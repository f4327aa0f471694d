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

#include <memory>

#include "app/FocusTip.h"

namespace tarvik {

// The controls of the page "Браузер" under the form's names, held by the page to itself.
struct BrowserPageControls {
  // Made and destroyed in one place, not in each file that holds a page.
  BrowserPageControls();
  ~BrowserPageControls();
  BrowserPageControls(const BrowserPageControls&) = delete;
  BrowserPageControls& operator=(const BrowserPageControls&) = delete;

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
};

}  // namespace tarvik
