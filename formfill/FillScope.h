#pragma once

#include <string>

namespace tarvik {

// Which pages may receive profile texts: only web pages (http:, https:), and for filling by
// itself only the walk's site at its own origin; and where the password goes once filled.
class FillScope {
 public:
  // Addresses are read as the browser reads them (text/Url.h): the walk's site comes from the
  // address box as typed or stored, the pages' addresses from WebKit.
  static bool IsWebPage(const std::string& uri);

  // The host of a web page's address without a leading "www." (WebSite::SiteHost()); empty for
  // anything that is not a web page.
  static std::string SiteOf(const std::string& uri);

  // WebSite::Origin(): "scheme://host" with ":port" only when it is not the scheme's default.
  // Empty for anything that is not a web page.
  static std::string OriginOf(const std::string& uri);

  // Whether `page` is at the origin of the address the walk opened: the same scheme, host and
  // port. The moves a site's own server makes on the first answer count as the same origin too:
  // from http: to https: on the default ports, and a "www." put in front or taken away.
  static bool OwnOrigin(const std::string& walked, const std::string& page);

  // What the status bar says before the password goes into a box of `page` whose form sends to
  // `action` (the form's resolved address; empty or not a web address when it sends nowhere
  // else): that the page is not https:, or that the form sends to another origin. Empty when
  // neither holds.
  static std::string PasswordWarning(const std::string& page, const std::string& action);
};

}  // namespace tarvik
