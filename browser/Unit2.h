#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>

#include "browser/SubmissionWalk.h"

// The confirmation dialog of the submission walk: how did the registration at the current site
// go? It shows a record and returns the answer with its boxes; the walk writes the catalogue.
class TForm2 : public Gtk::Dialog {
 public:
  TForm2(Gtk::Window& owner, std::function<void(const std::string&)> showFailure);

  Gtk::Label Label1;
  Gtk::Label answerText;        // what the catalogue's page answered, when it was read
  Gtk::Entry Edit1;             // the address
  Gtk::ComboBoxText ComboBox1;  // the type
  Gtk::Entry Edit2;             // the notes
  Gtk::Button BitBtn1;          // "Да"
  Gtk::Button BitBtn2;          // "Нет"
  Gtk::Button BitBtn3;          // "Не буду"

  // Shows the question's address, type and notes in the boxes and runs the dialog modally until an
  // answer or the close box ends it. With an answer read from the catalogue's page, its line is
  // shown and the button it suggests is the default and has the focus, so that Enter gives it and
  // no stray key reaches the address; without one the focus is in the address box, "Да" the
  // default.
  tarvik::WalkReply Ask(const tarvik::WalkQuestion& question);

  // "Да" and "Не буду": the boxes must be texts the catalogue can hold (a failure names the box
  // and keeps the dialog open), then close with them.
  void BitBtn1Click();
  void BitBtn3Click();
  // "Нет": close; the boxes are dropped.
  void BitBtn2Click();

  // The answer the dialog closed with last, and its boxes (kNone for the close box).
  const tarvik::WalkReply& Reply() const { return reply_; }

  // The item list of the type box.
  static const char* const kTypes[3];

 protected:
  bool on_key_press_event(GdkEventKey* event) override;
  void on_response(int responseId) override;

 private:
  // What a screen reader says for the three boxes, which have no caption of their own.
  void NameControls();
  void Close(tarvik::WalkAnswer answer, bool withBoxes);
  Gtk::Button* ButtonOf(tarvik::WalkAnswer answer);

  std::function<void(const std::string&)> showFailure_;
  tarvik::WalkReply reply_;
  Gtk::Box boxes_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 8};
};
