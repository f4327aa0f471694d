#include "app/WindowKeys.h"

#include <gdk/gdkkeysyms.h>

#include <memory>

namespace tarvik {

namespace {

bool IsLatinLetterOrDigit(guint keyval) {
  return (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) ||
         (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) ||
         (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9);
}

// The Enter keys of the main block and the keypad read alike; Tab with Shift comes as Left_Tab.
guint Normal(guint keyval) {
  switch (keyval) {
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return GDK_KEY_Return;
    case GDK_KEY_ISO_Left_Tab:
      return GDK_KEY_Tab;
    default:
      return gdk_keyval_to_lower(keyval);
  }
}

// Whether the key pressed gives `key` in any group (layout) of the keymap.
bool KeyGives(const GdkEventKey* event, guint key) {
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  if (!keymap || !gdk_keymap_get_entries_for_keyval(keymap, key, &keys, &count)) return false;
  std::unique_ptr<GdkKeymapKey, void (*)(void*)> owned(keys, g_free);
  for (gint i = 0; i < count; ++i) {
    if (keys[i].keycode == event->hardware_keycode) return true;
  }
  return false;
}

}  // namespace

bool WindowKeys::Matches(const GdkEventKey* event, guint key, guint mods) {
  const guint held = event->state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK);
  if (held != mods) return false;
  const guint pressed = Normal(event->keyval);
  if (pressed == key) return true;
  // Under a Latin layout the character decides; under another one the key's place does.
  if (!IsLatinLetterOrDigit(key) || IsLatinLetterOrDigit(event->keyval) || !event->window) {
    return false;
  }
  return KeyGives(event, key);
}

bool WindowKeys::Handle(const GdkEventKey* event) const {
  for (const Action& action : actions_) {
    if (!Matches(event, action.key, action.mods)) continue;
    if (action.when && !action.when()) continue;
    if (action.run()) return true;
  }
  return false;
}

}  // namespace tarvik
