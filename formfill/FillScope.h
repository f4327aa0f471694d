#pragma once

#include <string>

namespace tarvik {

// Which pages may receive profile texts: only web pages (http:, https:), and for filling by
// itself only the site the walk opened, with its subdomains.
class FillScope {
 public:
  // Addresses are read as the browser reads them (text/Url.h): the walk's site comes from the
  // address box as typed or stored, the pages' addresses from WebKit.
  static bool IsWebPage(const std::string& uri);

  // The host of a web page's address, lower case and in its ASCII ("xn--") form, without a
  // trailing dot and a leading "www."; empty for anything that is not a web page.
  static std::string SiteOf(const std::string& uri);

  // Whether `uri` is a web page of `site` (as SiteOf gives it) or of one of its subdomains.
  static bool OnSite(const std::string& site, const std::string& uri);
};

}  // namespace tarvik
