#include "formfill/FillGlyph.h"

#include <gdkmm/pixbufloader.h>
#include <glibmm/error.h>

#include <cstring>
#include <string>

namespace tarvik {

namespace {

// A sheet with three boxes; the upper two are filled (the light yellow of filled fields, a line
// of text), the pen is writing into the third.
constexpr const char* kSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16" width="16" height="16">
  <rect x="1.5" y="0.5" width="11" height="15" rx="1" fill="#ffffff" stroke="#4a6a8a"/>
  <rect x="3" y="2.5" width="8" height="3" fill="#fff6bf" stroke="#8a8a5a" stroke-width="0.6"/>
  <path d="M4 4h5" stroke="#2a3a4a" stroke-width="0.9"/>
  <rect x="3" y="7" width="8" height="3" fill="#fff6bf" stroke="#8a8a5a" stroke-width="0.6"/>
  <path d="M4 8.5h4" stroke="#2a3a4a" stroke-width="0.9"/>
  <rect x="3" y="11.5" width="8" height="3" fill="#ffffff" stroke="#8a8a5a" stroke-width="0.6"/>
  <path d="M9.2 13.6l5.3-5.3 1.3 1.3-5.3 5.3-1.8 0.5z" fill="#e0902a" stroke="#7a4a10" stroke-width="0.6"/>
</svg>)svg";

}  // namespace

Glib::RefPtr<Gdk::Pixbuf> FillGlyph(int size) {
  try {
    auto loader = Gdk::PixbufLoader::create("svg");
    loader->set_size(size, size);
    loader->write(reinterpret_cast<const guint8*>(kSvg), std::strlen(kSvg));
    loader->close();
    return loader->get_pixbuf();
  } catch (const Glib::Error&) {
    return {};
  }
}

}  // namespace tarvik
