#pragma once

#include <string>
#include <vector>

namespace tarvik {

// The address history behind the address box: newest first, each address once (letter case
// ignored, Cyrillic included), one item selected as the current place.
class NavigationHistory {
 public:
  // Selects the first item equal to `url` ignoring case, or inserts `url` at the top and selects
  // it when there is none. Returns the selected index.
  int Record(const std::string& url);

  const std::vector<std::string>& Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }
  // -1 while nothing has been recorded.
  int Selected() const { return selected_; }

  // The buttons' state for a selected index `i` among `count` items.
  static bool BackEnabled(int i, int count) { return i >= 0 && i < count - 1; }
  static bool ForwardEnabled(int i, int count) { return i > 0 && i < count; }
  bool BackEnabled() const { return BackEnabled(selected_, Count()); }
  bool ForwardEnabled() const { return ForwardEnabled(selected_, Count()); }

  // The first item, newest first, that begins with `typed` and is longer, letter case ignored;
  // nothing when there is none.
  const std::string* FirstBeginningWith(const std::string& typed) const;

  // Whole-text comparison under Unicode case folding.
  static bool SameIgnoringCase(const std::string& a, const std::string& b);

 private:
  std::vector<std::string> items_;
  int selected_ = -1;
};

}  // namespace tarvik
