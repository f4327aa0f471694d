#pragma once

#include <ostream>
#include <string>

namespace tarvik {

// `tarvik --check`: the look at every record of a data folder without a window, one line per
// record on `out` and the summary after them; problems go to `err`. The exit status: 0 when the
// look ran, 1 when it could not (no catalogue, no project address, files that cannot be written).
class CheckCommand {
 public:
  static int Run(const std::string& dataDir, std::ostream& out, std::ostream& err);
};

}  // namespace tarvik
