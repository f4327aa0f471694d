#include "formfill/UserInputHook.h"

namespace tarvik {

namespace {

// Keys that change a box's text: the rest (arrows, Tab, modifiers alone, function keys) do not,
// and a page must not be able to spend them on a change of its own.
bool Edits(const GdkEventKey* event) {
  const bool ctrl = (event->state & GDK_CONTROL_MASK) != 0;
  const bool shift = (event->state & GDK_SHIFT_MASK) != 0;
  switch (event->keyval) {
    case GDK_KEY_BackSpace:
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      return true;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
      return shift;
    default:
      break;
  }
  if (event->is_modifier) return false;
  // Ctrl+V and Ctrl+X by the key's place, as they work under a Russian layout too.
  if (ctrl) {
    guint plain = 0;
    gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(gdk_display_get_default()),
                                        event->hardware_keycode, GdkModifierType(0), 0, &plain,
                                        nullptr, nullptr, nullptr);
    return plain == GDK_KEY_v || plain == GDK_KEY_x || event->keyval == GDK_KEY_v ||
           event->keyval == GDK_KEY_x;
  }
  return (event->state & (GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_META_MASK)) == 0 &&
         gdk_keyval_to_unicode(event->keyval) != 0;
}

}  // namespace

UserInputHook::UserInputHook(TCppWebBrowser& browser, UserInputWatch& watch) : watch_(watch) {
  viewMade_ = browser.OnViewMade().connect([this](WebKitWebView* view) { Attach(view); });
  if (browser.HasView()) Attach(browser.View());
}

UserInputHook::~UserInputHook() {
  viewMade_.disconnect();
  if (view_) g_signal_handlers_disconnect_by_data(view_.get(), this);
}

void UserInputHook::Attach(WebKitWebView* view) {
  if (view_) return;
  view_.reset(WEBKIT_WEB_VIEW(g_object_ref(view)));
  // Before WebKit's own handlers, which pass the event on to the page.
  g_signal_connect(view, "key-press-event", G_CALLBACK(&UserInputHook::OnKey), this);
  g_signal_connect(view, "button-press-event", G_CALLBACK(&UserInputHook::OnButton), this);
  g_signal_connect(view, "drag-drop", G_CALLBACK(&UserInputHook::OnDrop), this);
  g_signal_connect(view, "context-menu-dismissed", G_CALLBACK(&UserInputHook::OnMenuClosed), this);
}

gboolean UserInputHook::OnKey(GtkWidget*, GdkEventKey* event, gpointer self) {
  if (Edits(event)) static_cast<UserInputHook*>(self)->watch_.Noted(g_get_monotonic_time());
  return FALSE;
}

gboolean UserInputHook::OnButton(GtkWidget*, GdkEventButton* event, gpointer self) {
  if (event->type == GDK_BUTTON_PRESS) {
    static_cast<UserInputHook*>(self)->watch_.Noted(g_get_monotonic_time());
  }
  return FALSE;
}

gboolean UserInputHook::OnDrop(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer self) {
  static_cast<UserInputHook*>(self)->watch_.Noted(g_get_monotonic_time());
  return FALSE;
}

void UserInputHook::OnMenuClosed(WebKitWebView*, gpointer self) {
  static_cast<UserInputHook*>(self)->watch_.Noted(g_get_monotonic_time());
}

}  // namespace tarvik
