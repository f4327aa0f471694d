// The one answer to "which site is this": the catalogue's duplicates, the check's links to the
// project and the pages form filling may reach all read an address through WebSite, so these
// cases hold for each of them.
#include "text/WebSite.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvik {
namespace {

TEST(WebSite, OriginKeyAndRegistrableDomainOfTheEdgeCases) {
  const struct {
    const char* address;
    bool web;
    const char* origin;
    const char* key;
    const char* registrable;
  } cases[] = {
      {"http://site.ru/add.php", true, "http://site.ru", "site.ru", "site.ru"},
      // A trailing dot names the same host.
      {"http://site.ru./add.php", true, "http://site.ru", "site.ru", "site.ru"},
      // Default ports, written or zero-padded, are no ports; another port is another site.
      {"http://www.site.ru:080/", true, "http://www.site.ru", "site.ru", "site.ru"},
      {"https://site.ru:443/", true, "https://site.ru", "site.ru", "site.ru"},
      {"http://site.ru:/", true, "http://site.ru", "site.ru", "site.ru"},
      {"https://site.ru:080/", true, "https://site.ru:80", "site.ru:80", "site.ru"},
      {"http://site.ru:443/", true, "http://site.ru:443", "site.ru:443", "site.ru"},
      {"http://site.ru:08080/", true, "http://site.ru:8080", "site.ru:8080", "site.ru"},
      {"http://site.ru:000/", true, "http://site.ru:0", "site.ru:0", "site.ru"},
      // Letter case and "www." make no other site; "www" inside a name does.
      {"HTTP://WWW.Site.RU/", true, "http://www.site.ru", "site.ru", "site.ru"},
      {"http://www.forum.site.ru/", true, "http://www.forum.site.ru", "forum.site.ru", "site.ru"},
      {"http://wwwsite.ru/", true, "http://wwwsite.ru", "wwwsite.ru", "wwwsite.ru"},
      // IDN: the Unicode and the "xn--" form are one host.
      {"http://пример.рф/", true, "http://xn--e1afmkfd.xn--p1ai", "xn--e1afmkfd.xn--p1ai",
       "xn--e1afmkfd.xn--p1ai"},
      {"http://WWW.XN--E1AFMKFD.xn--p1ai./", true, "http://www.xn--e1afmkfd.xn--p1ai",
       "xn--e1afmkfd.xn--p1ai", "xn--e1afmkfd.xn--p1ai"},
      {"https://форум.пример.рф/", true, "https://xn--l1adgmc.xn--e1afmkfd.xn--p1ai",
       "xn--l1adgmc.xn--e1afmkfd.xn--p1ai", "xn--e1afmkfd.xn--p1ai"},
      // The user name and password are not the host; the host is after the last "@".
      {"http://user:pw@site.ru/", true, "http://site.ru", "site.ru", "site.ru"},
      {"http://site.ru@evil.test/", true, "http://evil.test", "evil.test", "evil.test"},
      // "\" is "/" to the browser: the authority ends at it.
      {"http://site.ru\\@evil.test/", true, "http://site.ru", "site.ru", "site.ru"},
      {"http:\\\\site.ru\\add", true, "http://site.ru", "site.ru", "site.ru"},
      // IP addresses in the forms the browser reads, and names without a registry.
      {"http://127.0.0.1:8080/", true, "http://127.0.0.1:8080", "127.0.0.1:8080", "127.0.0.1"},
      {"http://127.1/", true, "http://127.0.0.1", "127.0.0.1", "127.0.0.1"},
      {"http://0x7F000001./", true, "http://127.0.0.1", "127.0.0.1", "127.0.0.1"},
      {"http://[0:0::1]:9090/", true, "http://[::1]:9090", "[::1]:9090", "[::1]"},
      {"http://localhost:8080/", true, "http://localhost:8080", "localhost:8080", "localhost"},
      // Public suffixes: nobody registers them, the name under them is the owner's.
      {"http://co.uk/", true, "http://co.uk", "co.uk", "co.uk"},
      {"http://forum.site.co.uk/", true, "http://forum.site.co.uk", "forum.site.co.uk",
       "site.co.uk"},
      {"http://msk.ru/", true, "http://msk.ru", "msk.ru", "msk.ru"},
      {"http://a.shop.msk.ru/", true, "http://a.shop.msk.ru", "a.shop.msk.ru", "shop.msk.ru"},
      {"https://user.github.io/x", true, "https://user.github.io", "user.github.io",
       "user.github.io"},
      // "www." right under a public suffix still goes: no catalogue holds such a name.
      {"http://www.msk.ru/", true, "http://www.msk.ru", "msk.ru", "www.msk.ru"},
      // Not web addresses: no origin, and the key only where there is a host.
      {"ftp://Site.RU:21/", false, "", "site.ru:21", "site.ru"},
      {"http://site.ru:99999/", false, "", "site.ru:99999", "site.ru"},
      {"site.ru", false, "", "", ""},
      {"javascript:alert(1)", false, "", "", ""},
      {"http://www./", true, "http://www", "", "www"},
      {"", false, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const WebSite site(c.address);
    EXPECT_EQ(site.IsWeb(), c.web);
    EXPECT_EQ(site.Origin(), c.origin);
    EXPECT_EQ(site.Key(), c.key);
    EXPECT_EQ(site.RegistrableDomain(), c.registrable);
  }
}

TEST(WebSite, OnlyTrueIpv4NumbersBecomeAddresses) {
  const struct {
    const char* host;
    const char* canonical;
  } cases[] = {
      {"127.0.0.1", "127.0.0.1"}, {"0177.0.0.1", "127.0.0.1"},
      {"127.0.1", "127.0.0.1"},   {"2130706433", "127.0.0.1"},
      {"1.2.3.4.", "1.2.3.4"},    {"256.0.0.1", "256.0.0.1"},
      {"cat.123", "cat.123"},     {"1.2.3.4.5", "1.2.3.4.5"},
      {"site.ru..", "site.ru"},   {"[::1]", "[::1]"},
      {"[::1", "[::1"},           {"[zz::1]", "[zz::1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(WebSite::CanonicalHost(c.host), c.canonical);
  }
}

}  // namespace
}  // namespace tarvik
