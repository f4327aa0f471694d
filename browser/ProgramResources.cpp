#include "browser/ProgramResources.h"

#include <gio/gio.h>

extern "C" void tarvik_resources_register_resource(void);

namespace tarvik {

void ProgramResources::Register() {
  // Registered by hand: a constructor in a static library's object would be dropped by the
  // linker when nothing else in that object is used.
  static const bool registered = [] {
    tarvik_resources_register_resource();
    return true;
  }();
  (void)registered;
}

std::optional<std::string> ProgramResources::Read(const std::string& path) {
  Register();
  const std::string full = std::string(kPrefix) + path;
  GBytes* bytes = g_resources_lookup_data(full.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (!bytes) return {};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text(data ? data : "", size);
  g_bytes_unref(bytes);
  return text;
}

}  // namespace tarvik
