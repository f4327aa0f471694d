#include "catalogue/SiteAddress.h"

#include <string>

#include "text/TextRules.h"
#include "text/Url.h"

namespace tarvik {
namespace {

bool IsWeb(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

// A text is read as http unless a scheme and "//" begin it, so "site.ru:8080" is a host and a
// port, and a "javascript:" or "mailto:" cell still keys as the text it is.
Url Read(std::string_view utf8) {
  Url url(utf8);
  if (url.Scheme().empty() || !url.HasAuthority()) url = Url("http://" + url.Text());
  return url;
}

std::string KeyOf(const Url& url) {
  const std::string_view host = Url::WithoutWww(url.Host());
  if (host.empty()) return {};

  std::string_view port = url.Port();
  while (port.size() > 1 && port.front() == '0') port.remove_prefix(1);

  std::string_view path = url.Path();
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);

  // http and https are one site, so their key has no scheme; any other scheme keeps its own.
  std::string key = IsWeb(url.Scheme()) ? std::string() : url.Scheme() + "://";
  if (const auto userInfo = url.UserInfo()) {
    key += *userInfo;
    key += '@';
  }
  key += host;
  if (!url.HasDefaultPort()) {
    key += ':';
    key += port;
  }
  key += path;
  if (const auto query = url.Query(); query && !query->empty()) {
    key += '?';
    key += *query;
  }
  return key;
}

bool HasBlank(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) <= ' ') return true;
  }
  return false;
}

}  // namespace

std::string SiteAddress::Key(std::string_view utf8) { return KeyOf(Read(utf8)); }

std::string SiteAddress::WebAddressKey(std::string_view utf8) {
  const std::string_view text = TextRules::Trim(utf8);
  if (HasBlank(text)) return {};
  const Url url(text);
  return url.IsWeb() ? KeyOf(url) : std::string();
}

bool SiteAddress::IsWebAddress(std::string_view utf8) {
  // No blank inside: the browser would drop a line break or keep a space, either way another
  // address than the line shows.
  const std::string_view text = TextRules::Trim(utf8);
  return !HasBlank(text) && Url(text).IsWeb();
}

}  // namespace tarvik
