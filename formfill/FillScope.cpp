#include "formfill/FillScope.h"

#include <string_view>

#include "text/Url.h"

namespace tarvik {

namespace {

std::string_view HostOf(const Url& url) {
  // "site.ru." is the same name as "site.ru".
  std::string_view host = url.Host();
  while (!host.empty() && host.back() == '.') host.remove_suffix(1);
  return host;
}

}  // namespace

bool FillScope::IsWebPage(const std::string& uri) { return Url(uri).IsWeb(); }

std::string FillScope::SiteOf(const std::string& uri) {
  const Url url(uri);
  if (!url.IsWeb()) return std::string();
  return std::string(Url::WithoutWww(HostOf(url)));
}

std::string FillScope::OriginOf(const std::string& uri) {
  const Url url(uri);
  if (!url.IsWeb()) return std::string();
  std::string origin = url.Scheme() + "://" + std::string(HostOf(url));
  if (!url.HasDefaultPort()) {
    std::string_view port = url.Port();
    while (port.size() > 1 && port.front() == '0') port.remove_prefix(1);
    origin += ":" + std::string(port);
  }
  return origin;
}

bool FillScope::OwnOrigin(const std::string& walked, const std::string& page) {
  const std::string from = OriginOf(walked);
  const std::string to = OriginOf(page);
  if (from.empty() || to.empty()) return false;
  if (from == to) return true;
  const Url a(walked), b(page);
  if (!a.HasDefaultPort() || !b.HasDefaultPort()) return false;
  const bool upgraded = a.Scheme() == b.Scheme() || (a.Scheme() == "http" && b.Scheme() == "https");
  return upgraded && Url::WithoutWww(HostOf(a)) == Url::WithoutWww(HostOf(b));
}

std::string FillScope::PasswordWarning(const std::string& page, const std::string& action) {
  std::string warning;
  if (Url(page).Scheme() != "https") {
    warning = "Внимание: страница без https, пароль уйдёт по сети незашифрованным";
  }
  const std::string to = OriginOf(action);
  if (!to.empty() && to != OriginOf(page)) {
    warning += warning.empty() ? "Внимание: " : "; ";
    warning += "форма отправит пароль на другой сайт, " + to;
  }
  return warning;
}

}  // namespace tarvik
