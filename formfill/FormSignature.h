#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "formfill/ControlDescription.h"

namespace tarvik {

// What makes a form the same form on another site: the kind, type and name of each of its
// controls in order, and the path its action sends to; never the host. Sites run by one
// directory script show one signature, so what the user taught on one holds for the others.
// Hidden inputs are left out: scripts add tokens of their own there, named per site.
class FormSignature {
 public:
  // `controls`: every control of the form in document order (only kind, type and name count).
  FormSignature(const std::vector<ControlDescription>& controls, std::string path);

  // Where controls[index] stands among the controls the signature counts; -1 for one it leaves
  // out, or an index past the end.
  int PositionOf(std::size_t index) const;

  const std::string& Path() const { return path_; }
  // "kind type name" for each control counted, in order.
  const std::vector<std::string>& Controls() const { return controls_; }
  // A short digest of the whole: the same for the same form on every site.
  const std::string& Key() const { return key_; }

 private:
  std::string path_;
  std::vector<std::string> controls_;
  std::vector<int> positions_;
  std::string key_;
};

}  // namespace tarvik
