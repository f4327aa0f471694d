#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/fixed.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <gtkmm/treeview.h>
#include <gtkmm/viewport.h>

#include "app/GridViewBar.h"

namespace tarvik {

// The controls of the page "База адресов" under the form's names. The page holds them to itself;
// the parts that work on them get them through the page's methods and signals.
struct CataloguePageControls {
  // Made and destroyed in one place, not in each file that holds a page.
  CataloguePageControls();
  ~CataloguePageControls();
  CataloguePageControls(const CataloguePageControls&) = delete;
  CataloguePageControls& operator=(const CataloguePageControls&) = delete;

  Gtk::Box TabSheet1{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::ScrolledWindow sheet1Scroll;  // the page's tab: TabSheet1, scrolled in a smaller window
  Gtk::Viewport sheet1View{Glib::RefPtr<Gtk::Adjustment>(), Glib::RefPtr<Gtk::Adjustment>()};
  Gtk::Fixed Panel1;
  Gtk::ScrolledWindow panel1Scroll;  // Panel1, scrolled on a screen too short for it
  Gtk::Viewport panel1View{Glib::RefPtr<Gtk::Adjustment>(), Glib::RefPtr<Gtk::Adjustment>()};
  Gtk::Button BitBtn1;  // "Добавить"
  Gtk::TextView Memo1;
  Gtk::ScrolledWindow memo1Scroll;  // Memo1 as high as the form has it, its lines scrolled
  Gtk::Label EURLLabel;
  Gtk::Entry EURL;
  Gtk::ComboBoxText CType{true};
  Gtk::Label ZametLabel;
  Gtk::Entry Zamet;
  Gtk::Button BitBtn4;  // "Выход"
  Gtk::Label Label1;
  Gtk::Label Label2;
  Gtk::ScrolledWindow baseScroll;
  Gtk::Overlay baseOverlay;  // the grid, and the line over it while it is empty
  Gtk::Label emptyHint;
  Gtk::TreeView base;
  Gtk::Button BitBtn19;      // "Список…"
  Gtk::Button exportButton;  // "Экспорт…"
  Gtk::Label Label5;         // "Осталось: P из N" under the count
  Gtk::Box gridColumn{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box findBar{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Label EFindLabel;
  Gtk::Entry EFind;
  Gtk::Label findStatus;
  GridViewBar viewBar;  // what the grid shows: state, type, order
};

}  // namespace tarvik
