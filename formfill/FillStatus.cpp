/*
 * Builds the status bar's line after a fill: the filled count, then up to kNamed missed captions
 * in guillemets.
 */
#include "formfill/FillStatus.h"

namespace tarvik {

std::string FillStatus::Text(int filled, const std::vector<std::string>& missed) {
  std::string text = "Заполнено полей: " + std::to_string(filled);
  if (missed.empty()) return text;
  text += ". Заполните сами: ";
  for (std::size_t i = 0; i < missed.size() && i < kNamed; ++i) {
    if (i > 0) text += ", ";
    text += "«" + missed[i] + "»";
  }
  // Six missed captions: four are named, and the tail counts the other 2.
  if (missed.size() > kNamed) text += " и ещё " + std::to_string(missed.size() - kNamed);
  return text;
}

}  // namespace tarvik
