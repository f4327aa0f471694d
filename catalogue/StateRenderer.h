#pragma once

#include <gtkmm/cellrenderertext.h>

namespace tarvik {

// The state of a row after its date: the word («зарегистрирован») where the cell holds it whole,
// else the state's sign («✓»), never a word cut short. Its text is always the word, so that a
// screen reader reads the word whatever the screen shows.
class StateRenderer : public Gtk::CellRendererText {
 public:
  StateRenderer();

  // The row's word and sign, before the row is drawn.
  void SetState(const Glib::ustring& word, const Glib::ustring& sign);
  // What a cell `width` pixels wide shows of the row set last, and how wide that is.
  Glib::ustring ShownIn(Gtk::Widget& widget, int width, int* shownWidth = nullptr);

 protected:
  // At least the sign, at best the word.
  void get_preferred_width_vfunc(Gtk::Widget& widget, int& minimum, int& natural) const override;
  void render_vfunc(const Cairo::RefPtr<Cairo::Context>& cr, Gtk::Widget& widget,
                    const Gdk::Rectangle& background, const Gdk::Rectangle& cell,
                    Gtk::CellRendererState flags) override;

 private:
  int WidthOf(Gtk::Widget& widget, const Glib::ustring& text) const;

  Glib::ustring word_;
  Glib::ustring sign_;
};

}  // namespace tarvik
