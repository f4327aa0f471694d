#include "app/WindowStyle.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/settings.h>
#include <gtkmm/stylecontext.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace tarvik {

namespace {

// The font the form was drawn with, and the desktop font it stands beside.
const char* const kFormFamilies = "\"Liberation Sans\", Arial, Sans";
const char* const kFormFamilyList = "Liberation Sans,Arial,Sans";
constexpr double kFormPoints = 8;
constexpr double kDesktopPoints = 10;
constexpr double kDesignDpi = 96;

const char* const kRules = R"css(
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

// What a screen has of the style; the screen keeps it alive.
struct ScreenStyle {
  Glib::RefPtr<Gtk::CssProvider> css;
  double scale = 1;
};

const char* const kStyleKey = "tarvik-window-style";

ScreenStyle* StyleOf(const Glib::RefPtr<const Gdk::Screen>& screen) {
  if (!screen) return nullptr;
  return static_cast<ScreenStyle*>(
      g_object_get_data(G_OBJECT(const_cast<GdkScreen*>(screen->gobj())), kStyleKey));
}

// A family the desktop names only by its kind leaves the form's own, which the fontconfig of most
// desktops maps it to anyway.
bool Generic(const Glib::ustring& family) {
  const Glib::ustring f = family.lowercase();
  return f.empty() || f == "sans" || f == "sans-serif" || f == "sans serif";
}

// A family's name as a string of the style sheet: quoted, its quotes and backslashes escaped.
std::string Quoted(const Glib::ustring& family) {
  std::string quoted = "\"";
  for (const char c : family.raw()) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// The desktop font's size in pixels on a screen of `dpi`.
double DesktopPixels(const Pango::FontDescription& font, double dpi) {
  double size = static_cast<double>(font.get_size()) / PANGO_SCALE;
  if (size <= 0) size = kDesktopPoints;
  return font.get_size_is_absolute() ? size : size * dpi / 72;
}

// Text that stands for the form's captions, Cyrillic and Latin, capitals and digits.
const char* const kSample = "Маленькое описание (до 155 символов) Скопировать в буфер URL e-mail";

void Measure(const Glib::RefPtr<Pango::Context>& context, const Glib::ustring& families,
             double pixels, int& width, int& height) {
  Pango::FontDescription font;
  font.set_family(families);
  font.set_absolute_size(pixels * PANGO_SCALE);
  auto layout = Pango::Layout::create(context);
  layout->set_font_description(font);
  layout->set_text(kSample);
  layout->get_pixel_size(width, height);
}

}  // namespace

const char* const WindowStyle::kNarrowButton = "narrow";

void WindowStyle::Apply(Gtk::Window& window) {
  window.get_style_context()->add_class("tarvik");
  Glib::RefPtr<Gdk::Screen> screen = window.get_screen();
  if (!screen) screen = Gdk::Screen::get_default();
  if (!screen) return;
  ScreenStyle* style = StyleOf(screen);
  if (!style) {
    style = new ScreenStyle{Gtk::CssProvider::create()};
    g_object_set_data_full(G_OBJECT(screen->gobj()), kStyleKey, style,
                           [](gpointer data) { delete static_cast<ScreenStyle*>(data); });
    Gtk::StyleContext::add_provider_for_screen(screen, style->css,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }

  double dpi = screen->get_resolution();
  if (dpi <= 0) dpi = kDesignDpi;
  const Pango::FontDescription desktop(
      Gtk::Settings::get_for_screen(screen)->property_gtk_font_name().get_value());
  const double pixels = DesktopPixels(desktop, dpi) * kFormPoints / kDesktopPoints;
  const double formPixels = kFormPoints * kDesignDpi / 72;
  const Glib::ustring family = desktop.get_family();
  const bool own = !Generic(family);

  // The form's 8 points as long as the desktop's font is the one the form was drawn beside.
  std::string size = "8pt";
  if (own || std::abs(pixels - formPixels) > 0.01) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3fpx", pixels);
    size = text;
  }
  const std::string families =
      own ? Quoted(family) + ", " + kFormFamilies : std::string(kFormFamilies);
  style->css->load_from_data("window.tarvik, window.tarvik * { font-family: " + families +
                             "; font-size: " + size + "; }" + kRules);

  // The text's real size against the form's, as wide and as high as it is set.
  int formWidth = 0, formHeight = 0, width = 0, height = 0;
  auto context = window.create_pango_context();
  Measure(context, kFormFamilyList, formPixels, formWidth, formHeight);
  Measure(context, own ? family + "," + kFormFamilyList : Glib::ustring(kFormFamilyList), pixels,
          width, height);
  style->scale = 1;
  if (formWidth > 0 && formHeight > 0) {
    style->scale = std::max(
        {1.0, static_cast<double>(width) / formWidth, static_cast<double>(height) / formHeight});
  }
}

double WindowStyle::Scale(const Gtk::Widget& widget) {
  Glib::RefPtr<const Gdk::Screen> screen = widget.get_screen();
  if (!screen) screen = Gdk::Screen::get_default();
  const ScreenStyle* style = StyleOf(screen);
  return style ? style->scale : 1;
}

}  // namespace tarvik
