#include "browser/ProgressText.h"

namespace tarvik {

std::optional<std::string> ProgressText::Format(const std::string& name, int progress,
                                                int progressMax) {
  if (progress <= 0) return std::nullopt;
  // C++ integer division truncates toward zero, negative maxima included.
  return "Документ " + name + ": прочитано " + std::to_string(progress / 1024) + " Кбайт из " +
         std::to_string(progressMax / 1024);
}

}  // namespace tarvik
