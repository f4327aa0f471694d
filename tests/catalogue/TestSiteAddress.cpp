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
      // Path and query still count, and so does their letter case.
      {"http://site.ru/add.php", "http://site.ru/Add.php", false},
      {"http://site.ru/add.php", "http://site.ru/submit.php", false},
      {"http://site.ru/?q=1", "http://site.ru/?q=2", false},
      {"http://site.ru:8080/", "http://site.ru/", false},
      {"http://http.site.ru/", "http://site.ru/", false},
      {"http://wwwsite.ru/", "http://site.ru/", false},
      {"http://site.ru/", "http://site.com/", false},
      {"ftp://site.ru/", "http://site.ru/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    const std::string a = SiteAddress::Key(c.a);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a == SiteAddress::Key(c.b), c.same);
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SiteAddress::IsWebAddress(c.text), c.web);
  }
}

}  // namespace
}  // namespace tarvik
