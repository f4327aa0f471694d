#include "catalogue/SiteAddress.h"

#include <algorithm>
#include <string>

#include "text/AnsiCodec.h"
#include "text/TextRules.h"
#include "text/Url.h"
#include "text/WebSite.h"

namespace tarvik {
namespace {

bool IsWeb(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

// A text is read as http unless a scheme and "//" begin it, so "site.ru:8080" is a host and a
// port, and a "javascript:" or "mailto:" cell still keys as the text it is: its "mailto:me" is
// then the user information, which keeps it apart from the site's own address.
Url Read(std::string_view utf8, bool& ownAuthority) {
  Url url(utf8);
  ownAuthority = !url.Scheme().empty() && url.HasAuthority();
  if (!ownAuthority) url = Url("http://" + url.Text());
  return url;
}

// The user name and password before "@" of an address with its own "//" take the browser to the
// same page, so they make no other address; of a text read as http they are what the text was.
std::string KeyOf(const Url& url, bool ownAuthority) {
  const WebSite site(url);
  const std::string_view host = site.SiteHost();
  if (host.empty()) return {};

  std::string_view path = url.Path();
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);

  // http and https are one site, so their key has no scheme; any other scheme keeps its own.
  std::string key = IsWeb(url.Scheme()) ? std::string() : url.Scheme() + "://";
  if (const auto userInfo = url.UserInfo(); userInfo && !ownAuthority) {
    key += *userInfo;
    key += '@';
  }
  key += host;
  if (!site.Port().empty()) {
    key += ':';
    key += site.Port();
  }
  key += path;
  if (const auto query = url.Query(); query && !query->empty()) {
    key += '?';
    key += *query;
  }
  return key;
}

bool IsPlainHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

// The key of the address almost every list and catalogue holds: "http://" or "https://" (in any
// case), a host of ASCII letters, digits, dots and hyphens with no port or user and not ending in
// a number (an IPv4 address), then a path without "\" and whatever query and fragment, with no
// byte up to the space anywhere. Such a text is split here exactly as Url and WebSite split it,
// without their copies; false for any other text, which goes to them.
bool PlainKey(std::string_view text, std::string& key) {
  size_t at;
  if (text.size() > 7 && (text[0] | 0x20) == 'h' && (text[1] | 0x20) == 't' &&
      (text[2] | 0x20) == 't' && (text[3] | 0x20) == 'p') {
    at = (text[4] | 0x20) == 's' ? 5 : 4;
    if (text.compare(at, 3, "://") != 0) return false;
    at += 3;
  } else {
    return false;
  }
  size_t hostEnd = at;
  while (hostEnd < text.size() && IsPlainHostChar(text[hostEnd])) ++hostEnd;
  if (hostEnd == at) return false;
  if (hostEnd < text.size() && text[hostEnd] != '/' && text[hostEnd] != '?' && text[hostEnd] != '#')
    return false;
  // One pass for the blanks and the path's end (find_first_of() would call memchr() a byte).
  size_t pathEnd = text.size();
  for (size_t i = hostEnd; i < text.size(); ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) <= ' ') return false;
    if (pathEnd == text.size()) {
      if (c == '?' || c == '#') pathEnd = i;
      // A "\" in the path is a "/" to Url.
      if (c == '\\') return false;
    }
  }
  std::string_view host = text.substr(at, hostEnd - at);
  // A number's last character is a hex digit: "site.ru" needs no closer look.
  const char last = host.back() == '.' && host.size() > 1 ? host[host.size() - 2] : host.back();
  if (TextRules::HexValue(last) >= 0 && WebSite::EndsInNumber(host)) return false;
  if (host.size() >= 4 && (host[0] | 0x20) == 'w' && (host[1] | 0x20) == 'w' &&
      (host[2] | 0x20) == 'w' && host[3] == '.')
    host.remove_prefix(4);
  while (!host.empty() && host.back() == '.') host.remove_suffix(1);
  key.clear();
  if (host.empty()) return true;
  std::string_view path = text.substr(hostEnd, pathEnd - hostEnd);
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string_view query;
  if (pathEnd < text.size() && text[pathEnd] == '?') {
    const size_t queryEnd = std::min(text.find('#', pathEnd + 1), text.size());
    query = text.substr(pathEnd + 1, queryEnd - pathEnd - 1);
  }
  key.reserve(host.size() + path.size() + (query.empty() ? 0 : query.size() + 1));
  for (char c : host) key += TextRules::AsciiLower(c);
  key += path;
  if (!query.empty()) {
    key += '?';
    key += query;
  }
  return true;
}

bool HasBlank(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) <= ' ') return true;
  }
  return false;
}

}  // namespace

std::string SiteAddress::Key(std::string_view utf8) {
  std::string key;
  Key(utf8, key);
  return key;
}

void SiteAddress::Key(std::string_view utf8, std::string& key) {
  if (PlainKey(utf8, key)) return;
  bool ownAuthority = false;
  const Url url = Read(utf8, ownAuthority);
  key = KeyOf(url, ownAuthority);
}

void SiteAddress::CellKey(std::string_view cell, std::string& key) {
  // Almost every address is ASCII, which is its own UTF-8: keyed as it stands, without a copy.
  if (AnsiCodec::IsAscii(cell))
    Key(cell, key);
  else
    Key(AnsiCodec::ToUtf8(cell), key);
}

std::string SiteAddress::WebAddressKey(std::string_view utf8) {
  std::string key;
  WebAddressKey(utf8, key);
  return key;
}

void SiteAddress::WebAddressKey(std::string_view utf8, std::string& key) {
  const std::string_view text = TextRules::Trim(utf8);
  if (HasBlank(text)) {
    key.clear();
    return;
  }
  if (PlainKey(text, key)) return;
  const Url url(text);
  if (url.IsWeb())
    key = KeyOf(url, true);
  else
    key.clear();
}

bool SiteAddress::IsWebAddress(std::string_view utf8) {
  // No blank inside: the browser would drop a line break or keep a space, either way another
  // address than the line shows.
  const std::string_view text = TextRules::Trim(utf8);
  return !HasBlank(text) && Url(text).IsWeb();
}

}  // namespace tarvik
