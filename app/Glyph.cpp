#include "app/Glyph.h"

#include <gtkmm/image.h>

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
  const auto enabled = Load(name, false);
  const auto disabled = Load(name, true);
  const auto show = [&button, image, enabled, disabled] {
    image->set(button.is_sensitive() ? enabled : disabled);
  };
  show();
  button.set_image(*image);
  button.set_always_show_image(true);
  button.signal_state_flags_changed().connect([show](Gtk::StateFlags) { show(); });
}

}  // namespace tarvik
