// The baselines of the start-up figures: the least a gtkmm program does to show one window, or a
// window with three web views that load the given addresses, their web processes in the
// bubblewrap sandbox when asked (as the program runs them where bubblewrap works). The harness
// watches it from outside, exactly as it watches the program, and ends it.
//   tarvik_bench_minimal
//   tarvik_bench_minimal webviews [--sandbox] URL URL URL
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::vector<const char*> urls;
  bool webViews = argc > 1 && std::strcmp(argv[1], "webviews") == 0;
  bool sandbox = false;
  for (int i = 2; webViews && i < argc; ++i) {
    if (std::strcmp(argv[i], "--sandbox") == 0)
      sandbox = true;
    else
      urls.push_back(argv[i]);
  }
  webViews = webViews && urls.size() == 3;
  int gtkArgc = 1;
  Gtk::Main kit(gtkArgc, argv);
  Gtk::Window window;
  window.set_title("Baseline");
  window.set_default_size(1024, 700);
  Gtk::Box box(Gtk::ORIENTATION_HORIZONTAL);
  Gtk::Label label("Baseline");
  window.add(box);
  if (webViews) {
    WebKitWebContext* context = webkit_web_context_new();
    if (sandbox) webkit_web_context_set_sandbox_enabled(context, TRUE);
    for (const char* url : urls) {
      GtkWidget* view = webkit_web_view_new_with_context(context);
      gtk_box_pack_start(GTK_BOX(box.gobj()), view, TRUE, TRUE, 0);
      webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url);
    }
  } else {
    box.pack_start(label);
  }
  window.show_all();
  Gtk::Main::run(window);
  return 0;
}
