#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// The check's texts for a person: what a site sent (a Location header, a type, an error) goes
// into checks.tsv, a tooltip and a terminal, and must neither break their lines nor steer them.
class CheckText {
 public:
  // `text` as valid UTF-8 without control characters: C0 and C1 controls, DEL, line and paragraph
  // separators and the bidirectional controls become a space, bytes that are no UTF-8 "�".
  static std::string Printable(std::string_view text);

  // Why a page with this HTTP status (400 and up) gives nothing, in Russian, the status after it.
  static std::string StatusReason(int status);
};

}  // namespace tarvik
