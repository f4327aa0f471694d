#include "formfill/FillScope.h"

#include "text/Url.h"

namespace tarvik {

bool FillScope::IsWebPage(const std::string& uri) { return Url(uri).IsWeb(); }

std::string FillScope::SiteOf(const std::string& uri) {
  const Url url(uri);
  if (!url.IsWeb()) return std::string();
  // "site.ru." is the same name as "site.ru".
  std::string_view host = url.Host();
  while (!host.empty() && host.back() == '.') host.remove_suffix(1);
  return std::string(Url::WithoutWww(host));
}

bool FillScope::OnSite(const std::string& site, const std::string& uri) {
  if (site.empty()) return false;
  const std::string host = SiteOf(uri);
  if (host == site) return true;
  return host.size() > site.size() &&
         host.compare(host.size() - site.size(), site.size(), site) == 0 &&
         host[host.size() - site.size() - 1] == '.';
}

}  // namespace tarvik
