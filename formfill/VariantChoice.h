#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tarvik {

// Which of a text's variants goes into a box with a length limit: one that fits whole beats any
// cut, since a description cut at a word reads as cut.
class VariantChoice {
 public:
  // `turn`: the variant this record takes in turn (-1 when the fill does not rotate). It is
  // taken when it fits `maxUnits` (UTF-16 code units, -1 for no limit) whole; otherwise, and
  // without a turn, the longest that fits whole, the earlier one of equal length. None when no
  // variant fits whole.
  static std::optional<std::size_t> Pick(const std::vector<std::string>& variants, int maxUnits,
                                         int turn = -1);
};

}  // namespace tarvik
