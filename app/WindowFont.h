#pragma once

#include <glibmm/refptr.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>
#include <sigc++/connection.h>
#include <sigc++/signal.h>

namespace tarvik {

// A window whose text and places follow the desktop's font: styled and sized after it when it is
// made, and again each time the desktop's font or text scale changes while it runs. Its controls
// then stand where they would stand in a window made with the new font; the window grows to the
// form's new size where the screen holds it, and is never made smaller than it is.
class WindowFont {
 public:
  // `width` x `height` is the window's size in the form's pixels.
  WindowFont(Gtk::Window& window, int width, int height);
  ~WindowFont();
  WindowFont(const WindowFont&) = delete;
  WindowFont& operator=(const WindowFont&) = delete;

  // Once the style and the places have followed a change; for what else grows with the text.
  sigc::signal<void()>& signal_changed() { return changed_; }

 private:
  void Queue();
  void Follow();

  Gtk::Window& window_;
  const int width_, height_;
  Glib::RefPtr<Gtk::Settings> settings_;
  sigc::connection fontName_, dpi_, idle_;
  sigc::signal<void()> changed_;
};

}  // namespace tarvik
