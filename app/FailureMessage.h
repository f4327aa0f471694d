#pragma once

#include <string>

namespace tarvik {

// The text a failure box shows: the message, with a full stop added when its last character's
// code is above that of "." (so "... url.rtf" gets one, while "...)" or "... ." stay as they are).
class FailureMessage {
 public:
  static std::string WithFullStop(const std::string& utf8);
};

}  // namespace tarvik
