#include "catalogue/SiteAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvik {
namespace {

TEST(SiteAddressTest, SameSiteUnderWhatAPersonWouldNotCallADifferentAddress) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"http://site.ru/add.php", "HTTP://SITE.RU/add.php", true},
      {"http://site.ru/", "https://site.ru/", true},
      {"http://www.site.ru", "http://site.ru", true},
      {"http://WWW.Site.Ru/", "site.ru", true},
      {"http://site.ru/dir/", "http://site.ru/dir", true},
      {"http://site.ru:80/", "http://site.ru", true},
      {"https://site.ru:443/a", "http://site.ru/a", true},
      {"http://site.ru:/a", "http://site.ru/a", true},
      {"http://site.ru/?q=1", "http://site.ru?q=1", true},
      {"http://site.ru/a#top", "http://site.ru/a", true},
      {"  http://site.ru/a\t", "http://site.ru/a", true},
      {" www.site.ru/a\t", "http://site.ru/a", true},
      {"site.ru:8080/a", "http://site.ru:8080/a", true},
      // The browser drops a tab or a line break inside an address.
      {"http://site.ru/a\tb", "http://site.ru/ab", true},
      {"http://%73ite.ru/", "http://site.ru/", true},
      {"http://пример.рф/", "http://xn--e1afmkfd.xn--p1ai", true},
      {"http://ПРИМЕР.РФ/", "HTTP://XN--E1AFMKFD.XN--P1AI/", true},
      {"http://www.пример.рф/", "https://xn--e1afmkfd.xn--p1ai", true},
      // The host as the browser reaches it: a trailing dot, the IPv4 number forms, "\" for
      // "/", a zero-padded port, a user name before "@".
      {"http://site.ru./add.php", "http://site.ru/add.php", true},
      {"http://www.site.ru.:080/", "https://site.ru/", true},
      {"http://127.1/add", "http://127.0.0.1/add", true},
      {"http://0x7f.0.0.1./", "http://127.0.0.1", true},
      {"http:\\\\site.ru\\add.php", "http://site.ru/add.php", true},
      {"http://site.ru/a\\b/", "http://site.ru/a/b", true},
      {"http://user:pw@site.ru/add.php", "http://site.ru/add.php", true},
      // Path and query still count, and so does their letter case.
      {"http://site.ru/add.php", "http://site.ru/Add.php", false},
      {"http://site.ru/add.php", "http://site.ru/submit.php", false},
      {"http://site.ru/?q=1", "http://site.ru/?q=2", false},
      {"http://site.ru:8080/", "http://site.ru/", false},
      {"http://http.site.ru/", "http://site.ru/", false},
      {"http://wwwsite.ru/", "http://site.ru/", false},
      {"http://site.ru/", "http://site.com/", false},
      {"ftp://site.ru/", "http://site.ru/", false},
      {"mailto:me@site.ru", "http://site.ru/", false},
      {"http://site.ru\\@evil.test/", "http://evil.test/", false},
  };
  // Every text here has a host, so its key is never empty, and equality of keys alone decides
  // whether two addresses are one site.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    const std::string a = SiteAddress::Key(c.a);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a == SiteAddress::Key(c.b), c.same);
  }
}

TEST(SiteAddressTest, KeysOfPlainAndOtherAddressesAlike) {
  // Plain addresses (an ASCII host, no port, no user) and their neighbours, which are read the
  // long way: both readings must give one key for one site.
  const struct {
    const char* text;
    const char* key;
  } cases[] = {
      {"http://site.ru", "site.ru"},
      {"HTTPS://WWW.Site-1.RU/Add.PHP/", "site-1.ru/Add.PHP"},
      {"http://site.ru/?", "site.ru"},
      {"http://site.ru?q=1#top", "site.ru?q=1"},
      {"http://site.ru#a?b", "site.ru"},
      {"http://site.ru/a/?b=/c/", "site.ru/a?b=/c/"},
      {"http://site.ru//", "site.ru/"},
      {"http://www.", ""},
      {"http://wwwx.ru/", "wwwx.ru"},
      {"http://site.ru:80/a", "site.ru/a"},
      {"http://site.ru:8080/a", "site.ru:8080/a"},
      {"http://me@site.ru/", "site.ru"},
      {"http://site.ru./", "site.ru"},
      {"http://WWW.Site.Ru../a/", "site.ru/a"},
      {"http://127.0.0.1/a", "127.0.0.1/a"},
      {"http://www.0x7f.1/a", "0x7f.1/a"},
      {"http://site.ru/a\\b", "site.ru/a/b"},
      {"http://site.ru/a?b\\c", "site.ru/a?b\\c"},
      {"http://Site_1.ru/", "site_1.ru"},
      {"http://%53ite.ru/a%2F", "site.ru/a%2F"},
      {"http://www.пример.рф/путь", "xn--e1afmkfd.xn--p1ai/путь"},
      {"httpx://site.ru/", "httpx://site.ru"},
      {"http:/site.ru", "http/site.ru"},
      {"hTtP://a.b/x y", "a.b/x y"},
      {"http://a.b/x\ty", "a.b/xy"},
  };
  // The same keys into one reused string each, which still holds the last case's key.
  std::string key = "left.over/from/before", webKey = key;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SiteAddress::Key(c.text), c.key);
    const bool web = SiteAddress::IsWebAddress(c.text);
    EXPECT_EQ(SiteAddress::WebAddressKey(c.text), web ? c.key : "");
    SiteAddress::Key(c.text, key);
    EXPECT_EQ(key, c.key);
    SiteAddress::WebAddressKey(c.text, webKey);
    EXPECT_EQ(webKey, web ? c.key : "");
  }
}

TEST(SiteAddressTest, TextsWithoutAHostHaveNoKey) {
  for (const char* text : {"", " ", "http://", "http://www.", "https://www./", "http:///path"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(SiteAddress::Key(text), "");
  }
}

TEST(SiteAddressTest, OnlyHttpAndHttpsAddressesWithAHostAreWebAddresses) {
  const struct {
    const char* text;
    bool web;
  } cases[] = {
      {"http://site.ru", true},
      {"HTTPS://site.ru/a?b=1", true},
      {" http://site.ru/ ", true},
      {"http://пример.рф/", true},
      {"site.ru", false},
      {"www.site.ru/add", false},
      {"ftp://site.ru", false},
      {"javascript:alert(1)", false},
      {"mailto:me@site.ru", false},
      {"http://", false},
      {"http:///a", false},
      {"http://site.ru/a b", false},
      {"http://site.ru:8o/", false},
      {"tarvik:start", false},
  };
  // A space inside the path or a non-digit port makes the text not a web address, even though the
  // scheme is http.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SiteAddress::IsWebAddress(c.text), c.web);
  }
}

}  // namespace
}  // namespace tarvik
