#include "app/WindowStyle.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

namespace tarvik {

namespace {

const char* const kStyle = R"css(
window.tarvik, window.tarvik * { font-family: "Liberation Sans", Arial, Sans; font-size: 8pt; }
window.tarvik entry { min-height: 0; padding: 1px 3px; }
window.tarvik button { min-height: 0; min-width: 0; padding: 0 4px; }
window.tarvik button image { margin: 0; }
window.tarvik combobox entry { padding: 1px 3px; }
window.tarvik combobox button { padding: 0 2px; }
window.tarvik toolbar { padding: 0; }
window.tarvik textview.memo { border: 1px solid @borders; }
window.tarvik statusbar { padding: 0; margin: 0; min-height: 19px; }
window.tarvik notebook tab { padding: 2px 8px; min-height: 0; }
window.tarvik button.narrow { padding: 0 2px; }
)css";

// Marks a screen that has the style sheet already; the screen keeps the provider alive.
const char* const kStyledKey = "tarvik-window-style";

}  // namespace

const char* const WindowStyle::kNarrowButton = "narrow";

void WindowStyle::Apply(Gtk::Window& window) {
  window.get_style_context()->add_class("tarvik");
  Glib::RefPtr<Gdk::Screen> screen = window.get_screen();
  if (!screen) screen = Gdk::Screen::get_default();
  if (!screen || g_object_get_data(G_OBJECT(screen->gobj()), kStyledKey)) return;
  auto css = Gtk::CssProvider::create();
  css->load_from_data(kStyle);
  Gtk::StyleContext::add_provider_for_screen(screen, css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_set_data(G_OBJECT(screen->gobj()), kStyledKey, GINT_TO_POINTER(1));
}

}  // namespace tarvik
