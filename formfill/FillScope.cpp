/*
 * Thin rules over Url and WebSite that decide which addresses count as web pages, which origin a
 * page has, and what to warn before a password is sent.
 */
#include "formfill/FillScope.h"

#include "text/Url.h"
#include "text/WebSite.h"

namespace tarvik {

bool FillScope::IsWebPage(const std::string& uri) { return Url(uri).IsWeb(); }

std::string FillScope::SiteOf(const std::string& uri) {
  const WebSite site(uri);
  if (!site.IsWeb()) return std::string();
  return std::string(site.SiteHost());
}

std::string FillScope::OriginOf(const std::string& uri) { return WebSite(uri).Origin(); }

bool FillScope::OwnOrigin(const std::string& walked, const std::string& page) {
  const WebSite a(walked), b(page);
  const std::string from = a.Origin();
  const std::string to = b.Origin();
  // A non-web address has no origin and never matches.
  if (from.empty() || to.empty()) return false;
  if (from == to) return true;
  // A port written on either side rules out the relaxed match below; only an exact origin then
  // counts.
  if (!a.Port().empty() || !b.Port().empty()) return false;
  const bool upgraded = a.Scheme() == b.Scheme() || (a.Scheme() == "http" && b.Scheme() == "https");
  return upgraded && a.SiteHost() == b.SiteHost();
}

std::string FillScope::PasswordWarning(const std::string& page, const std::string& action) {
  std::string warning;
  if (Url(page).Scheme() != "https") {
    warning = "Внимание: страница без https, пароль уйдёт по сети незашифрованным";
  }
  const std::string to = OriginOf(action);
  if (!to.empty() && to != OriginOf(page)) {
    // For an http page that also sends elsewhere, the two parts read "Внимание: …незашифрованным;
    // форма отправит…".
    warning += warning.empty() ? "Внимание: " : "; ";
    warning += "форма отправит пароль на другой сайт, " + to;
  }
  return warning;
}

}  // namespace tarvik
