#include "check/ProjectSite.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(ProjectSiteTest, AnyPageOfTheHostIsTheProjectsButNoLookAlike) {
  const ProjectSite site("http://www.tarvik.example/", "Тарвик");
  struct Case {
    const char* address;
    bool project;
  };
  const Case cases[] = {
      {"http://tarvik.example/", true},
      {"https://WWW.Tarvik.EXAMPLE/about?x=1", true},
      {"http://tarvik.example:8080/page", true},
      {"http://tarvik.example./", true},
      {"http://tarvik.example.evil.test/", false},
      {"http://nottarvik.example/", false},
      {"http://shop.tarvik.example/", false},
      {"ftp://tarvik.example/", false},
      {"mailto:owner@tarvik.example", false},
      // Read as a browser reads them: the host ends at "\", escapes in a host are refused.
      {"http://127.0.0.9\\@tarvik.example/", false},
      {"http:\\\\tarvik.example\\", true},
      {"http://tarvik.example%3A8090/", false},
      {"http://tarvik%2Eexample/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(site.IsProjectPage(c.address), c.project) << c.address;
}

TEST(ProjectSiteTest, UnicodeAndPunycodeFormsAreOneHostAndTheSchemeMayBeMissing) {
  const ProjectSite unicode("пример.рф");
  EXPECT_TRUE(unicode.IsProjectPage("http://xn--e1afmkfd.xn--p1ai/"));
  EXPECT_TRUE(unicode.IsProjectPage("https://www.ПРИМЕР.РФ/x"));
  const ProjectSite punycode("https://xn--e1afmkfd.xn--p1ai");
  EXPECT_TRUE(punycode.IsProjectPage("http://пример.рф/"));
  EXPECT_FALSE(ProjectSite("").Valid());
  EXPECT_FALSE(ProjectSite("javascript:alert(1)").Valid());
}

TEST(ProjectSiteTest, AProjectWithAPortOfItsOwnCountsOnlyOnThatPort) {
  const ProjectSite site("http://127.0.0.1:8080/");
  EXPECT_TRUE(site.IsProjectPage("http://127.0.0.1:8080/about"));
  EXPECT_FALSE(site.IsProjectPage("http://127.0.0.1:9090/"));
  EXPECT_FALSE(site.IsProjectPage("http://127.0.0.1/"));
  EXPECT_TRUE(site.CarriedBy("http://127.0.0.1:9090/go?to=http://127.0.0.1:8080/"));
  EXPECT_FALSE(site.CarriedBy("http://127.0.0.1:9090/go?to=http://127.0.0.1:80801/"));
  EXPECT_FALSE(site.CarriedBy("http://127.0.0.1:9090/go?to=http://127.0.0.1:9090/"));
}

TEST(ProjectSiteTest, ARedirectScriptCarriesTheAddressInItsQueryOrAfterASchemeInItsPath) {
  const ProjectSite site("http://tarvik.example/");
  struct Case {
    const char* address;
    bool carried;
  };
  const Case cases[] = {
      {"http://cat.test/go.php?url=http://tarvik.example/", true},
      {"http://cat.test/go.php?url=http%3A%2F%2Fwww.tarvik.example%2F", true},
      {"http://cat.test/go.php?u=http%253A%252F%252Ftarvik.example", true},  // escaped twice
      {"http://cat.test/out?tarvik.example", true},
      {"http://cat.test/out/http://tarvik.example/", true},
      {"http://cat.test/site/tarvik.example.html", false},  // a page about it, no redirect
      {"http://cat.test/go.php?url=http://tarvik.example.evil.test/", false},
      {"http://cat.test/go.php?url=http://nottarvik.example/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(site.CarriedBy(c.address), c.carried) << c.address;
}

}  // namespace
}  // namespace tarvik
