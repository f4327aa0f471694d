/*
 * Keeps the grid's column widths as one integer list under a key of the "grid" settings group;
 * Load returns nothing for any list it cannot trust.
 */
#include "catalogue/GridWidths.h"

#include <vector>

namespace tarvik {
namespace {

constexpr const char* kGroup = "grid";
constexpr const char* kKey = "column_widths";

}  // namespace

GridWidths::GridWidths(const ProgramSettings& settings) : group_(settings.Group(kGroup)) {}

std::optional<GridWidths::Widths> GridWidths::Load() const {
  const std::optional<std::vector<int>> list = group_.Integers(kKey);
  // A list longer or shorter than the grid's columns is dropped whole.
  if (!list || list->size() != Widths().size()) return std::nullopt;
  Widths widths{};
  for (size_t c = 0; c < widths.size(); ++c) {
    // One bad width discards them all: a stored 5 is below kMinWidth (8).
    if ((*list)[c] < kMinWidth || (*list)[c] > kMaxWidth) return std::nullopt;
    widths[c] = (*list)[c];
  }
  return widths;
}

void GridWidths::Save(const Widths& widths) const {
  group_.SetIntegers(kKey, std::vector<int>(widths.begin(), widths.end()),
                     "Ширина столбцов не сохранена");
}

}  // namespace tarvik
