#include "app/FormLayout.h"

#include <gtkmm/image.h>

namespace tarvik {

void FormLayout::Place(Gtk::Fixed& fixed, Gtk::Widget& widget, int x, int y, int width,
                       int height) {
  widget.set_size_request(width, height);
  fixed.put(widget, x, y);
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

bool FormLayout::IsInside(const Gtk::Widget* focus, const Gtk::Widget& container) {
  for (const Gtk::Widget* w = focus; w; w = w->get_parent()) {
    if (w == &container) return true;
  }
  return false;
}

}  // namespace tarvik
