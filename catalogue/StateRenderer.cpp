/*
 * Draws a state cell as its word when the cell is wide enough and as its sign otherwise. Between
 * calls the renderer's text property holds the word; measuring and drawing the sign swap the text
 * in and put it back.
 */
#include "catalogue/StateRenderer.h"

#include <algorithm>

namespace tarvik {

StateRenderer::StateRenderer() : Glib::ObjectBase(typeid(StateRenderer)) {}

void StateRenderer::SetState(const Glib::ustring& word, const Glib::ustring& sign) {
  word_ = word;
  sign_ = sign;
  property_text() = word;
}

int StateRenderer::WidthOf(Gtk::Widget& widget, const Glib::ustring& text) const {
  // The renderer measures its own text with its font and padding: the text is lent for that.
  auto* self = const_cast<StateRenderer*>(this);
  const Glib::ustring kept = property_text().get_value();
  self->property_text() = text;
  int minimum = 0, natural = 0;
  Gtk::CellRendererText::get_preferred_width_vfunc(widget, minimum, natural);
  self->property_text() = kept;
  return natural;
}

Glib::ustring StateRenderer::ShownIn(Gtk::Widget& widget, int width, int* shownWidth) {
  const int wordWidth = WidthOf(widget, word_);
  const bool word = wordWidth <= width || sign_.empty();
  if (shownWidth) *shownWidth = word ? wordWidth : WidthOf(widget, sign_);
  return word ? word_ : sign_;
}

void StateRenderer::get_preferred_width_vfunc(Gtk::Widget& widget, int& minimum,
                                              int& natural) const {
  natural = WidthOf(widget, word_);
  // The minimum lets the column shrink to the sign. With no sign, it stays at the word's width,
  // since ShownIn then always picks the word.
  minimum = sign_.empty() ? natural : std::min(WidthOf(widget, sign_), natural);
}

void StateRenderer::render_vfunc(const Cairo::RefPtr<Cairo::Context>& cr, Gtk::Widget& widget,
                                 const Gdk::Rectangle& background, const Gdk::Rectangle& cell,
                                 Gtk::CellRendererState flags) {
  const Glib::ustring shown = ShownIn(widget, cell.get_width());
  if (shown == word_) {
    Gtk::CellRendererText::render_vfunc(cr, widget, background, cell, flags);
    return;
  }
  property_text() = shown;
  Gtk::CellRendererText::render_vfunc(cr, widget, background, cell, flags);
  // Restored so that the text property, which a screen reader reads, holds the word again after
  // drawing.
  property_text() = word_;
}

}  // namespace tarvik
