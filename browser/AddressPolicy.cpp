#include "browser/AddressPolicy.h"

#include <cstddef>

namespace tarvik {

namespace {

constexpr std::size_t kShownChars = 120;  // of a refused address, in the one-line status bar

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string AddressPolicy::Scheme(const std::string& uri) {
  // As WebKit's URL parser does: leading C0 controls and spaces are dropped, and tabs and line
  // breaks anywhere, so " java\nscript:" is a `javascript:` address.
  std::size_t at = 0;
  while (at < uri.size() && static_cast<unsigned char>(uri[at]) <= 0x20) ++at;
  std::string scheme;
  for (; at < uri.size(); ++at) {
    const char c = uri[at];
    if (c == '\t' || c == '\n' || c == '\r') continue;
    if (c == ':') return scheme;
    const bool allowed =
        scheme.empty() ? IsAsciiAlpha(c)
                       : IsAsciiAlpha(c) || IsAsciiDigit(c) || c == '+' || c == '-' || c == '.';
    if (!allowed) break;
    scheme += AsciiLower(c);
  }
  return std::string();
}

bool AddressPolicy::IsLoadableAddress(const std::string& uri, NavigationSource source) {
  const std::string scheme = Scheme(uri);
  if (scheme == "http" || scheme == "https") return true;
  if (source == NavigationSource::Program) return scheme == kProgramScheme;
  if (scheme != "about") return false;
  // Only the two documents a frame of the page itself can hold, nothing else of `about:`.
  std::string rest;
  for (char c : uri.substr(uri.find(':') + 1)) {
    if (c != '\t' && c != '\n' && c != '\r') rest += AsciiLower(c);
  }
  while (!rest.empty() && static_cast<unsigned char>(rest.back()) <= 0x20) rest.pop_back();
  return rest == "blank" || rest == "srcdoc";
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
