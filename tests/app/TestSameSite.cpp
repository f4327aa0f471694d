// The parts that ask "is this the same site" each ask it their own way (the catalogue of whole
// addresses, the check of sites and of the project's pages, form filling of origins), but what a
// browser reaches as one host is one host to every one of them, and another host is another.
#include <gtest/gtest.h>

#include <string>

#include "catalogue/SiteAddress.h"
#include "check/PageAddress.h"
#include "check/ProjectSite.h"
#include "formfill/FillScope.h"

namespace tarvik {
namespace {

TEST(SameSite, EveryPartTakesOneHostForOneHost) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"http://site.ru/", "http://site.ru./", true},
      {"http://site.ru/", "HTTP://SITE.RU/", true},
      {"http://site.ru/", "http://site.ru:080/", true},
      {"https://site.ru/", "https://site.ru:0443/", true},
      {"http://site.ru/", "http://user:pw@site.ru/", true},
      {"http://site.ru/", "http:\\\\site.ru\\", true},
      {"http://пример.рф/", "http://xn--e1afmkfd.xn--p1ai/", true},
      {"http://127.0.0.1:8080/", "http://127.1:8080/", true},
      {"http://[::1]:8080/", "http://[0::1]:8080/", true},
      {"http://site.ru/@evil.test/", "http://site.ru\\@evil.test/", true},
      {"http://site.ru/", "http://evil.test\\@site.ru/", false},
      {"http://site.ru/", "http://site.ru.evil.test/", false},
      {"http://site.ru/", "http://forum.site.ru/", false},
      {"http://site.ru:8080/", "http://site.ru:9090/", false},
      {"http://co.uk/", "http://site.co.uk/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(SiteAddress::Key(c.a) == SiteAddress::Key(c.b), c.same);
    EXPECT_EQ(PageAddress::SiteKey(c.a) == PageAddress::SiteKey(c.b), c.same);
    EXPECT_EQ(PageAddress::Origin(c.a) == PageAddress::Origin(c.b), c.same);
    EXPECT_EQ(ProjectSite(c.a).IsProjectPage(c.b), c.same);
    EXPECT_EQ(FillScope::OwnOrigin(c.a, c.b), c.same);
    EXPECT_EQ(FillScope::OriginOf(c.a) == FillScope::OriginOf(c.b), c.same);
  }
}

}  // namespace
}  // namespace tarvik
