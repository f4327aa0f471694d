#include "app/FormLayout.h"

#include <gdkmm/display.h>
#include <gdkmm/monitor.h>
#include <gtkmm/image.h>

#include <algorithm>
#include <cmath>

#include "app/WindowStyle.h"

namespace tarvik {

namespace {

int Scaled(double scale, int length) { return static_cast<int>(std::lround(length * scale)); }

// A control's far edge is scaled as its place is, so that two controls side by side in the form
// stay side by side, however the rounding falls.
int Extent(double scale, int start, int length) {
  return length < 0 ? length : Scaled(scale, start + length) - Scaled(scale, start);
}

}  // namespace

void FormLayout::Place(Gtk::Fixed& fixed, Gtk::Widget& widget, int x, int y, int width,
                       int height) {
  const double scale = WindowStyle::Scale(fixed);
  widget.set_size_request(Extent(scale, x, width), Extent(scale, y, height));
  fixed.put(widget, Scaled(scale, x), Scaled(scale, y));
}

void FormLayout::Size(Gtk::Widget& widget, int width, int height) {
  const double scale = WindowStyle::Scale(widget);
  widget.set_size_request(Extent(scale, 0, width), Extent(scale, 0, height));
}

int FormLayout::Pixels(const Gtk::Widget& widget, int length) {
  return Scaled(WindowStyle::Scale(widget), length);
}

void FormLayout::MakeButton(Gtk::Button& button, const char* icon, const Glib::ustring& caption) {
  if (icon) {
    auto* image = Gtk::manage(new Gtk::Image());
    image->set_from_icon_name(icon, Gtk::ICON_SIZE_MENU);
    button.set_image(*image);
    button.set_always_show_image(true);
  }
  if (!caption.empty()) button.set_label(caption);
}

void FormLayout::FitToScreen(Gtk::Window& window, int width, int height) {
  width = Pixels(window, width);
  height = Pixels(window, height);
  Glib::RefPtr<Gdk::Display> display = window.get_display();
  Glib::RefPtr<Gdk::Monitor> monitor;
  if (display) monitor = display->get_primary_monitor();
  if (!monitor && display && display->get_n_monitors() > 0) monitor = display->get_monitor(0);
  if (monitor) {
    Gdk::Rectangle area;
    monitor->get_workarea(area);
    if (area.get_width() > 0) width = std::min(width, area.get_width());
    if (area.get_height() > 0) height = std::min(height, area.get_height());
  }
  window.set_default_size(width, height);
}

void FormLayout::ScrollWhenShort(Gtk::ScrolledWindow& scroll, Gtk::Viewport& view,
                                 Gtk::Container& panel) {
  scroll.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll.set_shadow_type(Gtk::SHADOW_NONE);
  scroll.set_propagate_natural_height(true);
  scroll.set_propagate_natural_width(true);
  scroll.set_can_focus(false);
  view.set_shadow_type(Gtk::SHADOW_NONE);
  view.add(panel);
  scroll.add(view);
  // The control with the focus scrolls into sight.
  panel.set_focus_vadjustment(scroll.get_vadjustment());
}

bool FormLayout::IsInside(const Gtk::Widget* focus, const Gtk::Widget& container) {
  for (const Gtk::Widget* w = focus; w; w = w->get_parent()) {
    if (w == &container) return true;
  }
  return false;
}

}  // namespace tarvik
