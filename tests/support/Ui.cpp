/*
 * Drives the default GLib main context for GTK tests. PumpUntil and PumpPending iterate it,
 * SendKeyAt builds key events and hands them straight to GTK, and ShowAndWait pumps until a window
 * is mapped. MessageBoxWatcher polls the toplevels every 20 ms from that same loop, so it acts
 * only while a test pumps or a modal dialog runs its own loop.
 */
#include "tests/support/Ui.h"

#include <gdk/gdk.h>
#include <glibmm/main.h>
#include <gtk/gtk.h>
#include <gtkmm/messagedialog.h>

#include <algorithm>

namespace tarvik::test {

bool PumpUntil(const std::function<bool()>& done, int limitMs) {
  bool timedOut = false;
  // The timeout only sets a flag; the blocking iteration below returns once it fires, so the loop
  // ends even if done never holds.
  auto limit = Glib::signal_timeout().connect(
      [&] {
        timedOut = true;
        return false;
      },
      limitMs);
  auto context = Glib::MainContext::get_default();
  while (!done() && !timedOut) context->iteration(true);
  // A fired source has already removed itself by returning false; a live one is disconnected so it
  // cannot later write through the reference to this dead local.
  if (!timedOut) limit.disconnect();
  // done is asked once more, so a condition that became true on the same iteration the limit fired
  // still counts.
  return done();
}

void PumpPending() {
  auto context = Glib::MainContext::get_default();
  while (context->pending()) context->iteration(false);
}

void SendKey(Gtk::Widget& widget, guint keyval, guint state) {
  SendKeyAt(widget, keyval, keyval, state);
}

void SendKeyAt(Gtk::Widget& widget, guint keyval, guint placeOf, guint state) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget.gobj());
  GdkWindow* window = gtk_widget_get_window(toplevel);
  GdkDisplay* display = gtk_widget_get_display(toplevel);
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* keyboard = gdk_seat_get_keyboard(seat);

  GdkKeymapKey* keys = nullptr;
  gint nKeys = 0;
  guint16 hardware = 0;
  // Finds which hardware key produces placeOf and takes the first entry; if no key produces it,
  // the keycode stays 0.
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), placeOf, &keys,
                                        &nKeys) &&
      nKeys > 0) {
    hardware = static_cast<guint16>(keys[0].keycode);
  }
  g_free(keys);

  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    // The event holds its own reference to the window; gdk_event_free releases it along with the
    // duplicated string.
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
  // Work the key queued, such as idle callbacks, runs before the call returns.
  PumpPending();
}

void ShowAndWait(Gtk::Window& window) {
  window.show_all();
  window.present();
  PumpUntil([&] { return window.get_mapped(); }, 10000);
  PumpPending();
}

MessageBoxWatcher::MessageBoxWatcher() {
  poll_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &MessageBoxWatcher::Poll), 20);
}

MessageBoxWatcher::~MessageBoxWatcher() { poll_.disconnect(); }

std::vector<std::string> MessageBoxWatcher::Texts() const {
  std::vector<std::string> texts;
  for (const auto& box : boxes_) texts.push_back(box.text);
  return texts;
}

bool MessageBoxWatcher::Poll() {
  const auto toplevels = Gtk::Window::list_toplevels();
  bool mainVisible = false;
  for (Gtk::Window* window : toplevels) {
    if (window->get_visible() && window->get_title() == "Tarvik") mainVisible = true;
  }
  for (Gtk::Window* window : toplevels) {
    // Only message dialogs are answered; the other windows matter only for the main-window check
    // above.
    auto* dialog = dynamic_cast<Gtk::MessageDialog*>(window);
    if (!dialog || !dialog->get_visible() || !dialog->get_mapped()) continue;
    // A dialog already answered but still mapped while it closes is skipped, so each box is
    // recorded once.
    if (std::find(answered_.begin(), answered_.end(), dialog) != answered_.end()) continue;
    answered_.push_back(dialog);
    Box box;
    box.title = dialog->get_title();
    box.text = dialog->property_text().get_value();
    box.error = dialog->property_message_type().get_value() == Gtk::MESSAGE_ERROR;
    box.mainWindowVisible = mainVisible;
    boxes_.push_back(box);
    // Responding with OK is what ends a modal run of the dialog.
    dialog->response(Gtk::RESPONSE_OK);
  }
  // A closed box's address may be reused by the next one.
  answered_.erase(std::remove_if(answered_.begin(), answered_.end(),
                                 [&](void* d) {
                                   return std::find(toplevels.begin(), toplevels.end(), d) ==
                                          toplevels.end();
                                 }),
                  answered_.end());
  // Returning true keeps the timeout polling until the destructor disconnects it.
  return true;
}

}  // namespace tarvik::test
