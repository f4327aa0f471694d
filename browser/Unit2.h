#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>

#include "catalogue/Catalogue.h"

// The confirmation dialog of the submission walk: how did the registration at the current site
// go? Its answers write the catalogue row whose index the main window's counter shows.
class TForm2 : public Gtk::Dialog {
 public:
  TForm2(Gtk::Window& owner, tarvik::Catalogue& base, Gtk::Entry& counter,
         std::function<void(const std::string&)> showFailure);

  Gtk::Label Label1;
  Gtk::Entry Edit1;             // the address
  Gtk::ComboBoxText ComboBox1;  // the type
  Gtk::Entry Edit2;             // the notes
  Gtk::Button BitBtn1;          // "Да"
  Gtk::Button BitBtn2;          // "Нет"
  Gtk::Button BitBtn3;          // "Не буду"

  // Shows the row's address, type and notes (UTF-8) in the boxes and runs the dialog modally
  // until an answer or the close box ends it.
  void Ask(const Glib::ustring& url, const Glib::ustring& type, const Glib::ustring& notes);

  // "Да" and "Не буду": address, type, notes and today's date into the row, then close.
  void BitBtn1Click();
  void BitBtn3Click();
  // "Нет": the declined marker into the row's date cell, then close.
  void BitBtn2Click();

  // The item list of the type box.
  static const char* const kTypes[3];

 protected:
  bool on_key_press_event(GdkEventKey* event) override;
  void on_response(int responseId) override;

 private:
  int CounterRow() const;
  void WriteAnswer();
  void Guarded(void (TForm2::*handler)());

  tarvik::Catalogue& base_;
  Gtk::Entry& counter_;
  std::function<void(const std::string&)> showFailure_;
  Gtk::Box boxes_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 8};
};
