// The baselines of the start-up figures: the least a gtkmm program does to show one window, or a
// window with three web views that load the given addresses. The harness watches it from outside,
// exactly as it watches the program, and ends it.
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <string>

int main(int argc, char** argv) {
  const bool webViews = argc == 5 && std::strcmp(argv[1], "webviews") == 0;
  int gtkArgc = 1;
  Gtk::Main kit(gtkArgc, argv);
  Gtk::Window window;
  window.set_title("Baseline");
  window.set_default_size(1024, 700);
  Gtk::Box box(Gtk::ORIENTATION_HORIZONTAL);
  Gtk::Label label("Baseline");
  window.add(box);
  if (webViews) {
    for (int i = 0; i < 3; ++i) {
      GtkWidget* view = webkit_web_view_new();
      gtk_box_pack_start(GTK_BOX(box.gobj()), view, TRUE, TRUE, 0);
      webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[2 + i]);
    }
  } else {
    box.pack_start(label);
  }
  window.show_all();
  Gtk::Main::run(window);
  return 0;
}
