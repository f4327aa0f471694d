#include "formfill/FillScope.h"

#include <glib.h>

#include "text/GlibPtr.h"

namespace tarvik {

namespace {

using GUriPtr = std::unique_ptr<GUri, GlibFree<g_uri_unref>>;

GUriPtr Parse(const std::string& uri) {
  return GUriPtr(g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr));
}

bool IsWebScheme(const char* scheme) {
  return scheme &&
         (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0);
}

}  // namespace

bool FillScope::IsWebPage(const std::string& uri) {
  const GUriPtr parsed = Parse(uri);
  return parsed && IsWebScheme(g_uri_get_scheme(parsed.get())) && g_uri_get_host(parsed.get()) &&
         *g_uri_get_host(parsed.get());
}

std::string FillScope::SiteOf(const std::string& uri) {
  if (!IsWebPage(uri)) return std::string();
  const GUriPtr parsed = Parse(uri);
  GCharPtr lower(g_ascii_strdown(g_uri_get_host(parsed.get()), -1));
  std::string host = lower.get();
  while (!host.empty() && host.back() == '.') host.pop_back();
  if (host.rfind("www.", 0) == 0) host.erase(0, 4);
  return host;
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
