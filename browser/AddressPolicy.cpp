#include "browser/AddressPolicy.h"

#include <cstddef>

#include "text/TextRules.h"
#include "text/Url.h"

namespace tarvik {

namespace {

constexpr std::size_t kShownChars = 120;  // of a refused address, in the one-line status bar

}  // namespace

bool AddressPolicy::IsLoadableAddress(const std::string& uri, NavigationSource source) {
  // Read as WebKit's URL parser reads it, so " java\nscript:" is a `javascript:` address.
  const Url url(uri);
  const std::string& scheme = url.Scheme();
  if (scheme == "http" || scheme == "https") return true;
  if (source == NavigationSource::Program) return scheme == kProgramScheme;
  if (scheme != "about" || url.Query() || url.Fragment()) return false;
  // Only the two documents a frame of the page itself can hold, nothing else of `about:`.
  const std::string document = TextRules::AsciiLower(url.Path());
  return document == "blank" || document == "srcdoc";
}

std::string AddressPolicy::RefusalText(const std::string& uri) {
  std::string shown;
  std::size_t chars = 0;
  for (std::size_t at = 0; at < uri.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(uri[at]);
    if ((c & 0xC0) != 0x80 && ++chars > kShownChars) {
      shown += "…";
      break;
    }
    shown += (c < 0x20 || c == 0x7F) ? ' ' : static_cast<char>(c);
  }
  return "Адрес «" + shown + "» не открыт: открываются только адреса http:// и https://.";
}

}  // namespace tarvik
