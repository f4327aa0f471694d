#pragma once

#include <gdkmm/pixbuf.h>

namespace tarvik {

// The "Заполнить" button's glyph: a form whose boxes are being filled in, drawn from SVG at
// `size` pixels. Empty where no SVG loader is installed; the button then shows its caption alone.
Glib::RefPtr<Gdk::Pixbuf> FillGlyph(int size);

}  // namespace tarvik
