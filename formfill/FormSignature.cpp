/*
 * Names a form by its action path and by the kind, type and name of each control that is not a
 * hidden input, so one form gives one key on any host. The constructor fills the counted list, the
 * position map and the key in a single pass.
 */
#include "formfill/FormSignature.h"

#include <glib.h>

#include <utility>

#include "text/GlibPtr.h"

namespace tarvik {

FormSignature::FormSignature(const std::vector<ControlDescription>& controls, std::string path)
    : path_(std::move(path)) {
  // Each part with its length in front: no two different forms give the same text to digest.
  std::string whole = std::to_string(path_.size()) + ":" + path_;
  for (const auto& c : controls) {
    if (c.kind == "input" && c.type == "hidden") {
      positions_.push_back(-1);
      continue;
    }
    positions_.push_back(static_cast<int>(controls_.size()));
    controls_.push_back(c.kind + " " + c.type + " " + c.name);
    for (const std::string* part : {&c.kind, &c.type, &c.name}) {
      whole += std::to_string(part->size()) + ":" + *part;
    }
  }
  GCharPtr digest(g_compute_checksum_for_string(G_CHECKSUM_SHA256, whole.c_str(),
                                                static_cast<gssize>(whole.size())));
  // Keeps the first 16 hex digits of the SHA-256 digest.
  key_ = std::string(digest.get()).substr(0, 16);
}

int FormSignature::PositionOf(std::size_t index) const {
  return index < positions_.size() ? positions_[index] : -1;
}

}  // namespace tarvik
