#pragma once

#include <string>
#include <vector>

namespace tarvik {

// What the status bar says after a fill: how many boxes got a value, and the boxes that looked
// like the profile's and stayed empty, by their captions, so the user sees what to fill by hand.
class FillStatus {
 public:
  // At most this many captions are named; the rest are counted.
  static constexpr std::size_t kNamed = 4;

  static std::string Text(int filled, const std::vector<std::string>& missed);
};

}  // namespace tarvik
