/*
 * Chooses which variant of a text goes into a length-limited box: the variant whose turn it is
 * when that one fits whole, otherwise the longest variant that fits whole.
 */
#include "formfill/VariantChoice.h"

#include "formfill/FillValue.h"

namespace tarvik {

std::optional<std::size_t> VariantChoice::Pick(const std::vector<std::string>& variants,
                                               int maxUnits, int turn) {
  auto fits = [&](std::size_t k) {
    return !variants[k].empty() && (maxUnits < 0 || FillValue::PageLength(variants[k]) <= maxUnits);
  };
  if (turn >= 0 && !variants.empty()) {
    // The turn wraps around the list: with 3 variants, turn 4 gives index 1.
    const std::size_t k = static_cast<std::size_t>(turn) % variants.size();
    if (fits(k)) return k;
  }
  std::optional<std::size_t> best;
  int bestLength = -1;
  for (std::size_t k = 0; k < variants.size(); ++k) {
    if (!fits(k)) continue;
    const int length = FillValue::PageLength(variants[k]);
    // The strict comparison keeps the earlier of two equal lengths.
    if (length > bestLength) {
      best = k;
      bestLength = length;
    }
  }
  return best;
}

}  // namespace tarvik
