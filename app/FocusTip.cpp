#include "app/FocusTip.h"

#include <gtkmm/button.h>

namespace tarvik {

FocusTip::FocusTip(Gtk::Widget& widget)
    : widget_(widget),
      popover_(Gtk::manage(new Gtk::Popover(widget))),
      label_(Gtk::manage(new Gtk::Label())) {
  // Never takes the focus or the keys from the control it stands by.
  popover_->set_modal(false);
  popover_->set_position(Gtk::POS_BOTTOM);
  popover_->set_can_focus(false);
  label_->set_margin_start(6);
  label_->set_margin_end(6);
  label_->set_margin_top(3);
  label_->set_margin_bottom(3);
  popover_->add(*label_);
  label_->show();
  // The tip repeats what the control's name says: a screen reader has read it already.
  popover_->get_accessible()->set_role(Atk::ROLE_TOOL_TIP);
  // The window's focus widget, as Tab and mnemonics move it (its toplevel need not be active).
  connections_.push_back(widget_.property_is_focus().signal_changed().connect([this] {
    if (widget_.is_focus()) {
      Show();
    } else {
      popover_->hide();
    }
  }));
  if (auto* button = dynamic_cast<Gtk::Button*>(&widget_)) {
    connections_.push_back(button->signal_clicked().connect([this] { popover_->hide(); }));
  }
}

FocusTip::~FocusTip() {
  for (auto& c : connections_) c.disconnect();
}

void FocusTip::Show() {
  const Glib::ustring text = widget_.get_tooltip_text();
  if (text.empty() || !widget_.get_mapped()) return;
  label_->set_text(text);
  popover_->show();
}

}  // namespace tarvik
