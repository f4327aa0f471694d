#include "app/Glyph.h"

#include <gtkmm/image.h>

#include <memory>

#include "browser/ProgramResources.h"

namespace tarvik {

Glib::RefPtr<Gdk::Pixbuf> Glyph::Load(const std::string& name, bool disabled) {
  ProgramResources::Register();
  return Gdk::Pixbuf::create_from_resource(std::string(ProgramResources::kPrefix) + "glyphs/" +
                                               name + (disabled ? "-disabled" : "") + ".svg",
                                           16, 16);
}

void Glyph::Attach(Gtk::Button& button, const std::string& name) {
  auto* image = Gtk::manage(new Gtk::Image());
  button.set_image(*image);
  button.set_always_show_image(true);
  // Drawn when the button is first on screen: the SVG renderer takes tens of milliseconds to
  // start, and the glyph buttons are not on the first page.
  struct Pictures {
    Glib::RefPtr<Gdk::Pixbuf> enabled, disabled;
  };
  auto pictures = std::make_shared<Pictures>();
  const auto show = [&button, image, pictures, name] {
    if (!pictures->enabled) {
      pictures->enabled = Load(name, false);
      pictures->disabled = Load(name, true);
    }
    image->set(button.is_sensitive() ? pictures->enabled : pictures->disabled);
  };
  button.signal_map().connect(show);
  button.signal_state_flags_changed().connect([show, image](Gtk::StateFlags) {
    if (image->get_mapped()) show();
  });
  if (button.get_mapped()) show();
}

}  // namespace tarvik
