/*
 * Keeps the address box's history with each address at most once under Unicode case folding.
 * Record selects an existing match or pushes the address on top. FirstBeginningWith offers the
 * newest longer entry for completion.
 */
#include "browser/NavigationHistory.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace tarvik {

bool NavigationHistory::SameIgnoringCase(const std::string& a, const std::string& b) {
  // An exact byte match skips both UTF-16 conversions.
  if (a == b) return true;
  const auto ua = icu::UnicodeString::fromUTF8(a);
  const auto ub = icu::UnicodeString::fromUTF8(b);
  return ua.caseCompare(ub, U_FOLD_CASE_DEFAULT) == 0;
}

const std::string* NavigationHistory::FirstBeginningWith(const std::string& typed) const {
  const auto key = icu::UnicodeString::fromUTF8(typed);
  const int32_t keyChars = key.countChar32();
  if (keyChars == 0) return nullptr;
  for (const std::string& item : items_) {
    const auto text = icu::UnicodeString::fromUTF8(item);
    // Lengths are counted in code points, so a surrogate pair counts once. An entry exactly as
    // long as the typed text is skipped, since it completes nothing.
    if (text.countChar32() <= keyChars) continue;
    // Converts the code point count to a UTF-16 offset for the cut.
    const int32_t end = text.moveIndex32(0, keyChars);
    if (text.tempSubString(0, end).caseCompare(key, U_FOLD_CASE_DEFAULT) == 0) return &item;
  }
  return nullptr;
}

int NavigationHistory::Record(const std::string& url) {
  for (int i = 0; i < Count(); ++i) {
    if (SameIgnoringCase(items_[i], url)) {
      selected_ = i;
      return selected_;
    }
  }
  // Inserting at the front shifts every older index by one, so the selection is reset to 0.
  items_.insert(items_.begin(), url);
  selected_ = 0;
  return selected_;
}

}  // namespace tarvik
