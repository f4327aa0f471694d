#include "tests/support/Ui.h"

#include <gdk/gdk.h>
#include <glibmm/main.h>
#include <gtk/gtk.h>

namespace tarvik::test {

bool PumpUntil(const std::function<bool()>& done, int limitMs) {
  bool timedOut = false;
  auto limit = Glib::signal_timeout().connect(
      [&] {
        timedOut = true;
        return false;
      },
      limitMs);
  auto context = Glib::MainContext::get_default();
  while (!done() && !timedOut) context->iteration(true);
  if (!timedOut) limit.disconnect();
  return done();
}

void PumpPending() {
  auto context = Glib::MainContext::get_default();
  while (context->pending()) context->iteration(false);
}

void SendKey(Gtk::Widget& widget, guint keyval, guint state) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget.gobj());
  GdkWindow* window = gtk_widget_get_window(toplevel);
  GdkDisplay* display = gtk_widget_get_display(toplevel);
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* keyboard = gdk_seat_get_keyboard(seat);

  GdkKeymapKey* keys = nullptr;
  gint nKeys = 0;
  guint16 hardware = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys,
                                        &nKeys) &&
      nKeys > 0) {
    hardware = static_cast<guint16>(keys[0].keycode);
  }
  g_free(keys);

  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(window));
    event->key.send_event = FALSE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.state = state;
    event->key.keyval = keyval;
    event->key.hardware_keycode = hardware;
    event->key.length = 0;
    event->key.string = g_strdup("");
    gdk_event_set_device(event, keyboard);
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  PumpPending();
}

void ShowAndWait(Gtk::Window& window) {
  window.show_all();
  window.present();
  PumpUntil([&] { return window.get_mapped(); }, 10000);
  PumpPending();
}

}  // namespace tarvik::test
