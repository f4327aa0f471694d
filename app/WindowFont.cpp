#include "app/WindowFont.h"

#include <glibmm/main.h>

#include <string>

#include "app/FailureDisplay.h"
#include "app/FormLayout.h"
#include "app/WindowStyle.h"
#include "text/HandlerGuard.h"

namespace tarvik {

namespace {

const char* const kMeasuredKey = "tarvik-measured-text";

// The resolution and font a control's text was last measured in.
struct Measured {
  double dpi = 0;
  PangoFontDescription* font = nullptr;
  ~Measured() {
    if (font) pango_font_description_free(font);
  }
};

// What GTK does not forget when a control's text changes size: Pango keeps the metrics of a
// context's font while only the resolution changes (an entry would keep the height it had at the
// old text scale), and a list's cells keep the widest size they were ever measured at (a combo box
// would still ask for the room of the larger font). GTK gives a control its new font and
// resolution as it restyles it, step by step while the theme animates the change; right after
// each step both are dropped, and the control is measured again.
gboolean ForgetOldMeasures(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  auto* widget = static_cast<GtkWidget*>(g_value_get_object(&params[0]));
  if (!widget) return TRUE;
  PangoContext* context = gtk_widget_get_pango_context(widget);
  const double dpi = pango_cairo_context_get_resolution(context);
  const PangoFontDescription* font = pango_context_get_font_description(context);
  auto* measured = static_cast<Measured*>(g_object_get_data(G_OBJECT(context), kMeasuredKey));
  if (measured && measured->dpi == dpi && font && measured->font &&
      pango_font_description_equal(font, measured->font))
    return TRUE;
  if (!measured) {
    measured = new Measured;
    g_object_set_data_full(G_OBJECT(context), kMeasuredKey, measured,
                           [](gpointer data) { delete static_cast<Measured*>(data); });
  }
  measured->dpi = dpi;
  if (measured->font) pango_font_description_free(measured->font);
  measured->font = font ? pango_font_description_copy(font) : nullptr;
  pango_context_changed(context);
  if (GTK_IS_CELL_VIEW(widget)) {
    GtkCellAreaContext* cells = nullptr;
    g_object_get(widget, "cell-area-context", &cells, nullptr);
    if (cells) {
      gtk_cell_area_context_reset(cells);
      g_object_unref(cells);
    }
  }
  gtk_widget_queue_resize(widget);
  return TRUE;  // for every restyle to come
}

void FollowResolution() {
  static bool following = false;
  if (following) return;
  following = true;
  // A hook runs after the signal's own handler, which gives the control its font and resolution.
  g_signal_add_emission_hook(g_signal_lookup("style-updated", GTK_TYPE_WIDGET), 0,
                             ForgetOldMeasures, nullptr, nullptr);
}

}  // namespace

WindowFont::WindowFont(Gtk::Window& window, int width, int height)
    : window_(window), width_(width), height_(height) {
  WindowStyle::Apply(window);
  FormLayout::FitToScreen(window, width, height);
  Glib::RefPtr<Gdk::Screen> screen = window.get_screen();
  if (!screen) screen = Gdk::Screen::get_default();
  if (screen) settings_ = Gtk::Settings::get_for_screen(screen);
  if (!settings_) return;
  fontName_ = settings_->property_gtk_font_name().signal_changed().connect(
      sigc::mem_fun(*this, &WindowFont::Queue));
  dpi_ = settings_->property_gtk_xft_dpi().signal_changed().connect(
      sigc::mem_fun(*this, &WindowFont::Queue));
}

WindowFont::~WindowFont() {
  fontName_.disconnect();
  dpi_.disconnect();
  idle_.disconnect();
}

void WindowFont::Queue() {
  // A desktop changes its font and its text scale together: the window follows once for both,
  // before GTK lays it out again.
  if (idle_.connected()) return;
  // Only from the first change on: until then no control has measures to forget, and the
  // program's start pays nothing for them. GTK restyles the controls after this, on its next
  // frame.
  FollowResolution();
  idle_ = Glib::signal_idle().connect(
      [this] {
        Follow();
        return false;
      },
      Glib::PRIORITY_HIGH_IDLE);
}

void WindowFont::Follow() {
  HandlerGuard::Run([this](const std::string& message) { FailureDisplay::Show(&window_, message); },
                    [this] {
                      WindowStyle::Apply(window_);
                      FormLayout::Rescale(window_);
                      FormLayout::GrowToFit(window_, width_, height_);
                      changed_.emit();
                    });
}

}  // namespace tarvik
