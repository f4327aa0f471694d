#pragma once

#include <glib-object.h>

#include <memory>

namespace tarvik {

// Owners for the GLib-allocated objects that the C APIs (WebKit, libsecret, GIO) hand back, so
// that each is freed by the function its type needs, on every way out.
template <auto Free>
struct GlibFree {
  template <typename T>
  void operator()(T* p) const {
    Free(p);
  }
};

template <typename T>
using GObjectPtr = std::unique_ptr<T, GlibFree<g_object_unref>>;
using GErrorPtr = std::unique_ptr<GError, GlibFree<g_error_free>>;
using GCharPtr = std::unique_ptr<gchar, GlibFree<g_free>>;

}  // namespace tarvik
