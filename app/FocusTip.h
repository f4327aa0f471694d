#pragma once

#include <gtkmm/label.h>
#include <gtkmm/popover.h>
#include <gtkmm/widget.h>
#include <sigc++/connection.h>

#include <vector>

namespace tarvik {

// Shows a control's tooltip beside it as soon as the control has the keyboard focus, as the
// pointer would after a pause, and hides it when the focus leaves or the control is pressed. For
// a glyph button whose caption nobody could read otherwise; what a screen reader says of the
// control stays as it was.
class FocusTip {
 public:
  explicit FocusTip(Gtk::Widget& widget);
  ~FocusTip();
  FocusTip(const FocusTip&) = delete;
  FocusTip& operator=(const FocusTip&) = delete;

  bool Shown() const { return popover_->get_visible(); }
  Glib::ustring Text() const { return label_->get_text(); }

 private:
  void Show();

  Gtk::Widget& widget_;
  // Owned by GTK, which ends a popover with the window it belongs to: ended by us, it reached for
  // parts of that window already taken apart when the window closed.
  Gtk::Popover* popover_;
  Gtk::Label* label_;
  std::vector<sigc::connection> connections_;
};

}  // namespace tarvik
