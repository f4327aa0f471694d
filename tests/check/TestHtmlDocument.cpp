/*
 * Tests HtmlDocument's parsing. Links returns anchors and areas carrying an href that count as
 * part of the page, in document order. A rel of nofollow or ugc clears follow, and a link's text
 * gathers the text of its child elements. HasElement and Texts read sitemap XML, with blanks
 * trimmed and entities decoded. A page nested 20000 levels deep still yields its one link.
 */
#include "check/HtmlDocument.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(HtmlDocumentTest, OnlyRealLinksCountNotCommentsScriptsOrText) {
  const HtmlDocument page(
      "<p>see http://tarvik.example/ in text</p>"
      "<!-- <a href=\"http://commented.test/\">old</a> -->"
      "<script>var s = '<a href=\"http://scripted.test/\">x</a>';</script>"
      "<textarea><a href=\"http://textarea.test/\">x</a></textarea>"
      "<a href='http://one.test/' rel='external NoFollow'>One</a>"
      "<map><area href=\"http://two.test/\" rel=\"ugc\"></map>"
      "<a href=http://three.test/ >Three <b>bold</b>"  // unclosed
      "<a name=\"anchor\">no href</a>"
      // A template's content is no part of the page until a script puts it there.
      "<template><a href=\"http://template.test/\">x</a></template>");
  // Of the candidates, only the anchor for one.test, the area and the unclosed anchor count: text,
  // comment, script, textarea, template and an anchor with only a name give nothing.
  const auto links = page.Links();
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].href, "http://one.test/");
  // rel is matched per token and without regard to case: "external NoFollow" counts as nofollow.
  EXPECT_FALSE(links[0].follow);
  EXPECT_EQ(links[0].text, "One");
  EXPECT_EQ(links[1].href, "http://two.test/");
  EXPECT_FALSE(links[1].follow);
  EXPECT_EQ(links[2].href, "http://three.test/");
  EXPECT_TRUE(links[2].follow);
  // The unclosed anchor has no rel, so follow stays true, and its text takes in the words of the
  // bold element.
  EXPECT_EQ(links[2].text, "Three bold");
}

TEST(HtmlDocumentTest, ASitemapsLocationsAndADeeplyNestedPage) {
  const HtmlDocument map(
      "<?xml version=\"1.0\"?><sitemapindex><sitemap><loc> http://cat.test/a.xml </loc>"
      "</sitemap><sitemap><loc>http://cat.test/b.xml?x=1&amp;y=2</loc></sitemap></sitemapindex>");
  EXPECT_TRUE(map.HasElement("sitemapindex"));
  const auto locs = map.Texts("loc");
  ASSERT_EQ(locs.size(), 2u);
  EXPECT_EQ(locs[0], "http://cat.test/a.xml");
  // Texts trims the blanks around the first location and decodes &amp; in the second.
  EXPECT_EQ(locs[1], "http://cat.test/b.xml?x=1&y=2");

  std::string deep;
  // 20000 nested divs test that parsing copes with very deep nesting and still finds the single
  // link.
  for (int i = 0; i < 20000; ++i) deep += "<div>";
  deep += "<a href=\"/deep\">deep</a>";
  const HtmlDocument nested(deep);
  ASSERT_EQ(nested.Links().size(), 1u);
  EXPECT_EQ(nested.BaseHref(), "");
}

}  // namespace
}  // namespace tarvik
