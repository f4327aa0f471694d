/*
 * Checks the system public suffix list. Listed suffixes, including a punycode one and localhost,
 * must count as public and have no registrable domain. Hosts under a suffix must give the suffix
 * plus the one label to its left. An empty host is neither public nor registrable.
 */
#include "text/PublicSuffixList.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(PublicSuffixList, TheSystemsListKnowsTheRegistriesAndTheirOwners) {
  const PublicSuffixList& list = PublicSuffixList::System();
  ASSERT_TRUE(list.Loaded());
  for (const char* suffix : {"ru", "co.uk", "msk.ru", "xn--p1ai", "github.io", "localhost"}) {
    SCOPED_TRACE(suffix);
    EXPECT_TRUE(list.IsPublicSuffix(suffix));
    EXPECT_EQ(list.RegistrableDomain(suffix), "");
  }
  const struct {
    const char* host;
    const char* registrable;
  } owned[] = {
      {"site.ru", "site.ru"},
      {"www.forum.site.co.uk", "site.co.uk"},
      {"shop.msk.ru", "shop.msk.ru"},
      {"www.xn--e1afmkfd.xn--p1ai", "xn--e1afmkfd.xn--p1ai"},
  };
  for (const auto& c : owned) {
    SCOPED_TRACE(c.host);
    EXPECT_FALSE(list.IsPublicSuffix(c.host));
    EXPECT_EQ(list.RegistrableDomain(c.host), c.registrable);
  }
  EXPECT_FALSE(list.IsPublicSuffix(""));
  EXPECT_EQ(list.RegistrableDomain(""), "");
}

}  // namespace
}  // namespace tarvik
