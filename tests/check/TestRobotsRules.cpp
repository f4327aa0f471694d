#include "check/RobotsRules.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(RobotsRulesTest, TheProgramsOwnGroupWinsOverTheStarGroup) {
  const RobotsRules rules = RobotsRules::Parse(
      "User-agent: *\nDisallow: /\n\n"
      "User-agent: OtherBot\nUser-agent: Tarvik\nDisallow: /private/\nCrawl-delay: 1.5\n");
  EXPECT_TRUE(rules.Allows("/catalog/new"));
  EXPECT_FALSE(rules.Allows("/private/list"));
  EXPECT_EQ(rules.CrawlDelayMs(), 1500);
  const RobotsRules others = RobotsRules::Parse("User-agent: *\nDisallow: /\n");
  EXPECT_FALSE(others.Allows("/"));
}

TEST(RobotsRulesTest, TheLongestMatchDecidesWithWildcardsAndEnds) {
  const RobotsRules rules = RobotsRules::Parse(
      "user-agent: *\r\ndisallow: /cat\r\nallow: /cat/new\r\ndisallow: /*.php$\r\n"
      "disallow: /*?sort=\r\nallow: /cat/new/*.php$\r\n# Disallow: /new\r\n");
  struct Case {
    const char* path;
    bool allowed;
  };
  const Case cases[] = {
      {"/", true},
      {"/cat", false},
      {"/cat/old", false},
      {"/cat/new/1", true},
      {"/add.php", false},
      {"/add.php?x=1", true},
      {"/list?sort=name", false},
      {"/cat/new/a.php", true},
      {"/new", true},
  };
  for (const Case& c : cases) EXPECT_EQ(rules.Allows(c.path), c.allowed) << c.path;
}

TEST(RobotsRulesTest, GarbageIsSkippedAndSitemapsAreKept) {
  std::string text = "\x01\x02 binary \xff\xfe\nSitemap: http://cat.test/s1.xml\n";
  text += "Disallow: /before-any-agent\n";  // belongs to no group
  text += std::string(600 * 1024, 'x');     // beyond what is read
  text += "\nUser-agent: *\nDisallow: /\n";
  const RobotsRules rules = RobotsRules::Parse(text);
  EXPECT_TRUE(rules.Allows("/before-any-agent"));
  EXPECT_TRUE(rules.Allows("/anything"));
  ASSERT_EQ(rules.Sitemaps().size(), 1u);
  EXPECT_EQ(rules.Sitemaps()[0], "http://cat.test/s1.xml");
}

}  // namespace
}  // namespace tarvik
