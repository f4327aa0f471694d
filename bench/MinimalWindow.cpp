// The baselines of the start-up figures: the least a gtkmm program does to show one window, or a
// window with three web views that each show a small page of their own, given inline as the
// program's own pages are served from inside it, their web processes in the bubblewrap sandbox
// when asked (as the program runs them where bubblewrap works). The harness watches it from
// outside, exactly as it watches the program, and ends it.
//   tarvik_bench_minimal
//   tarvik_bench_minimal webviews [--sandbox] TITLE TITLE TITLE
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::vector<const char*> urls;  // the pages' titles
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
    for (const char* title : urls) {
      GtkWidget* view = webkit_web_view_new_with_context(context);
      gtk_box_pack_start(GTK_BOX(box.gobj()), view, TRUE, TRUE, 0);
      const std::string page = std::string(
                                   "<!DOCTYPE html><html lang=\"ru\"><head><meta "
                                   "charset=\"utf-8\"><title>") +
                               title +
                               "</title><style>body{font-family:sans-serif;margin:8px}</style>"
                               "</head><body><h1>" +
                               title +
                               "</h1><p>Каталог сайтов, программы, статьи.</p></body></html>";
      webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page.c_str(), nullptr);
    }
  } else {
    box.pack_start(label);
  }
  window.show_all();
  Gtk::Main::run(window);
  return 0;
}
