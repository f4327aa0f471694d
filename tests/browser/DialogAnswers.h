#pragma once

#include <glibmm/main.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "browser/Unit2.h"
#include "tests/support/Texts.h"
#include "tests/support/Ui.h"

namespace tarvik::test {

// The window system's close request, as the close box sends it.
inline void SendDelete(Gtk::Window& window) {
  GdkEvent* event = gdk_event_new(GDK_DELETE);
  event->any.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
  event->any.send_event = TRUE;
  gtk_main_do_event(event);
  gdk_event_free(event);
}

enum class Answer { kYes, kNo, kWontDo, kCloseBox, kEnter };

// Presses the answer as the user does: the button itself, Enter in the notes box, the close box.
inline void Give(TForm2& form, Answer answer) {
  switch (answer) {
    case Answer::kYes:
      form.BitBtn1.clicked();
      break;
    case Answer::kNo:
      form.BitBtn2.clicked();
      break;
    case Answer::kWontDo:
      form.BitBtn3.clicked();
      break;
    case Answer::kCloseBox:
      SendDelete(form);
      break;
    case Answer::kEnter:
      form.Edit2.grab_focus();
      SendKey(form.Edit2, GDK_KEY_Return);
      break;
  }
}

// Runs `whileShown` from the main loop each time `form` is shown modally, once it is mapped.
inline sigc::connection OnEachShow(TForm2& form, std::function<void()> whileShown) {
  return form.signal_map().connect(
      [&form, whileShown] { Glib::signal_timeout().connect_once(whileShown, 10); });
}

}  // namespace tarvik::test
