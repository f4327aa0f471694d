#pragma once

#include <optional>
#include <string>

namespace tarvik {

// The status bar's download text.
class ProgressText {
 public:
  // "Документ <name>: прочитано <progress/1024> Кбайт из <progressMax/1024>", the quotients
  // truncated toward zero; nothing when `progress` is 0 or below, so the bar keeps its old text.
  static std::optional<std::string> Format(const std::string& name, int progress, int progressMax);
};

}  // namespace tarvik
