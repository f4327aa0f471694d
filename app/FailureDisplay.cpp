#include "app/FailureDisplay.h"

#include <gtkmm/messagedialog.h>

#include <iostream>

#include "app/FailureMessage.h"

namespace tarvik {
namespace {

void Run(Gtk::Window* parent, const std::string& text, Gtk::MessageType type) {
  // No markup: a message may hold a file name or a user's text with "<" or "&" in it.
  Gtk::MessageDialog box(text, false, type, Gtk::BUTTONS_OK, true);
  if (parent && parent->get_realized()) box.set_transient_for(*parent);
  box.set_title("TarvikFREE");
  box.set_position(Gtk::WIN_POS_CENTER);
  box.run();
}

}  // namespace

void FailureDisplay::Show(Gtk::Window* parent, const std::string& message) {
  const std::string text = FailureMessage::WithFullStop(message);
  std::cerr << "tarvik: " << text << '\n';
  Run(parent, text, Gtk::MESSAGE_ERROR);
}

void FailureDisplay::Inform(Gtk::Window* parent, const std::string& message) {
  Run(parent, message, Gtk::MESSAGE_INFO);
}

}  // namespace tarvik
