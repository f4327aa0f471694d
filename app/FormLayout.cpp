/*
 * Keeps each control's form lengths on its GTK object and turns them into size requests, margins
 * and positions in a GtkFixed at the window's text scale. Place, Size, Height and Margins record
 * lengths through KeptLengths and apply them at once with Resize. Rescale later walks the whole
 * widget tree and applies every recorded set again at the new scale, moving placed controls inside
 * their Fixed parent. The remaining functions size windows to the screen's work area and put
 * panels inside scrolled windows.
 */
#include "app/FormLayout.h"

#include <gdkmm/display.h>
#include <gdkmm/monitor.h>
#include <gtkmm/image.h>

#include <algorithm>

#include "app/FormLengths.h"
#include "app/WindowStyle.h"

namespace tarvik {

namespace {

const char* const kLengthsKey = "tarvik-form-lengths";

FormLengths* LengthsOf(GtkWidget* widget) {
  return static_cast<FormLengths*>(g_object_get_data(G_OBJECT(widget), kLengthsKey));
}

// The lengths the control keeps, made on its first use; they go with it.
FormLengths& KeptLengths(Gtk::Widget& widget) {
  // Made on first use and attached with a destroy function, so the lengths are freed together with
  // the GTK object and never by the caller.
  FormLengths* lengths = LengthsOf(widget.gobj());
  if (!lengths) {
    lengths = new FormLengths;
    g_object_set_data_full(G_OBJECT(widget.gobj()), kLengthsKey, lengths,
                           [](gpointer data) { delete static_cast<FormLengths*>(data); });
  }
  return *lengths;
}

// The control's size and margins at `scale`; its place is for its panel to take.
FormLengths::Pixels Resize(GtkWidget* widget, const FormLengths& lengths, double scale) {
  const FormLengths::Pixels p = lengths.At(scale);
  if (p.sized) {
    int width = p.width;
    // For kAsSet the width request in window pixels is read back, so a height-only change keeps
    // whatever width was set before.
    if (width == FormLengths::kAsSet) gtk_widget_get_size_request(widget, &width, nullptr);
    gtk_widget_set_size_request(widget, width, p.height);
  }
  if (p.margins) {
    gtk_widget_set_margin_top(widget, p.top);
    gtk_widget_set_margin_start(widget, p.start);
    gtk_widget_set_margin_end(widget, p.end);
  }
  return p;
}

// Controls without recorded lengths are passed over, but their children are still visited.
void RescaleInside(GtkWidget* widget, double scale) {
  if (const FormLengths* lengths = LengthsOf(widget)) {
    const FormLengths::Pixels p = Resize(widget, *lengths, scale);
    GtkWidget* parent = gtk_widget_get_parent(widget);
    // A placed control is moved only while its parent is a GtkFixed, since gtk_fixed_move needs it
    // to be that Fixed's child.
    if (p.placed && GTK_IS_FIXED(parent)) gtk_fixed_move(GTK_FIXED(parent), widget, p.x, p.y);
  }
  // Internal children too: nothing of ours is there, but a page is reached through them.
  if (GTK_IS_CONTAINER(widget)) {
    // forall, unlike foreach, also reaches internal children.
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) {
          // The scale travels as a pointer to the caller's local; this works because forall runs
          // the callback before it returns.
          RescaleInside(child, *static_cast<const double*>(data));
        },
        &scale);
  }
}

// The window's size for the form's `width` x `height`, as much of it as the screen's work area
// holds.
void ScreenSize(Gtk::Window& window, int& width, int& height) {
  // Scaled first, then clamped: a 900-pixel form width at scale 1.5 asks for 1350, cut to 1280 on
  // a work area 1280 wide.
  width = FormLayout::Pixels(window, width);
  height = FormLayout::Pixels(window, height);
  Glib::RefPtr<Gdk::Display> display = window.get_display();
  Glib::RefPtr<Gdk::Monitor> monitor;
  if (display) monitor = display->get_primary_monitor();
  // With no primary monitor the first one is used; with no display or monitor the scaled size
  // stands.
  if (!monitor && display && display->get_n_monitors() > 0) monitor = display->get_monitor(0);
  if (monitor) {
    Gdk::Rectangle area;
    monitor->get_workarea(area);
    // A work area with no width or height leaves that side unclamped.
    if (area.get_width() > 0) width = std::min(width, area.get_width());
    if (area.get_height() > 0) height = std::min(height, area.get_height());
  }
}

// `panel` inside `scroll` through `view`, scrolled the ways the policies allow; where there is
// room, as large as it asks to be.
void ScrollPanel(Gtk::ScrolledWindow& scroll, Gtk::Viewport& view, Gtk::Container& panel,
                 Gtk::PolicyType across, Gtk::PolicyType down) {
  scroll.set_policy(across, down);
  scroll.set_shadow_type(Gtk::SHADOW_NONE);
  // Natural size is passed up so the scrolled window asks for as much as the panel wants where
  // there is room.
  scroll.set_propagate_natural_height(true);
  scroll.set_propagate_natural_width(true);
  scroll.set_can_focus(false);
  view.set_shadow_type(Gtk::SHADOW_NONE);
  view.add(panel);
  scroll.add(view);
  // The control with the focus scrolls into sight.
  if (across != Gtk::POLICY_NEVER) panel.set_focus_hadjustment(scroll.get_hadjustment());
  if (down != Gtk::POLICY_NEVER) panel.set_focus_vadjustment(scroll.get_vadjustment());
}

}  // namespace

void FormLayout::Place(Gtk::Fixed& fixed, Gtk::Widget& widget, int x, int y, int width,
                       int height) {
  FormLengths& lengths = KeptLengths(widget);
  lengths.Place(x, y, width, height);
  // Applied before put, at the Fixed's scale, so the control goes in at its scaled place.
  const FormLengths::Pixels p = Resize(widget.gobj(), lengths, WindowStyle::Scale(fixed));
  fixed.put(widget, p.x, p.y);
}

void FormLayout::Size(Gtk::Widget& widget, int width, int height) {
  FormLengths& lengths = KeptLengths(widget);
  lengths.Size(width, height);
  Resize(widget.gobj(), lengths, WindowStyle::Scale(widget));
}

void FormLayout::Height(Gtk::Widget& widget, int height) {
  FormLengths& lengths = KeptLengths(widget);
  lengths.Height(height);
  Resize(widget.gobj(), lengths, WindowStyle::Scale(widget));
}

void FormLayout::Margins(Gtk::Widget& widget, int top, int start, int end) {
  FormLengths& lengths = KeptLengths(widget);
  lengths.Margins(top, start, end);
  Resize(widget.gobj(), lengths, WindowStyle::Scale(widget));
}

void FormLayout::Rescale(Gtk::Widget& root) {
  RescaleInside(root.gobj(), WindowStyle::Scale(root));
}

int FormLayout::Pixels(const Gtk::Widget& widget, int length) {
  return FormLengths::Scaled(WindowStyle::Scale(widget), length);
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
  ScreenSize(window, width, height);
  window.set_default_size(width, height);
}

void FormLayout::GrowToFit(Gtk::Window& window, int width, int height) {
  ScreenSize(window, width, height);
  int now = 0, nowHeight = 0;
  window.get_size(now, nowHeight);
  // Each side only grows: at 800 x 600 now and 700 x 900 wanted, the window becomes 800 x 900.
  if (width > now || height > nowHeight)
    window.resize(std::max(width, now), std::max(height, nowHeight));
}

void FormLayout::ScrollWhenShort(Gtk::ScrolledWindow& scroll, Gtk::Viewport& view,
                                 Gtk::Container& panel) {
  ScrollPanel(scroll, view, panel, Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
}

void FormLayout::ScrollWhenNarrow(Gtk::ScrolledWindow& scroll, Gtk::Viewport& view,
                                  Gtk::Container& panel) {
  ScrollPanel(scroll, view, panel, Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
}

void FormLayout::ScrollWhenSmall(Gtk::ScrolledWindow& scroll, Gtk::Viewport& view,
                                 Gtk::Container& page) {
  ScrollPanel(scroll, view, page, Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
}

bool FormLayout::IsInside(const Gtk::Widget* focus, const Gtk::Widget& container) {
  // Climbs the parent chain, so a null focus gives false.
  for (const Gtk::Widget* w = focus; w; w = w->get_parent()) {
    if (w == &container) return true;
  }
  return false;
}

}  // namespace tarvik
