/*
 * Tests the check of single sites through CheckSites, which runs CheckItems against a project and
 * a fake web and returns one SiteFinding per item, in item order. A finding carries a Verdict, a
 * where text holding either the page with the link or a reason in Russian, an HTTP status, a page
 * count and the bytes held by links waiting in the queue. The tests cover how a link to the
 * project is recognised and the order of places searched: notes, start page, home page, sitemaps,
 * then a bounded walk. They also cover robots.txt rules and delays, keeping redirects and sitemaps
 * on the catalogue's host, and what each bad answer yields. Requests lists every URL asked, so
 * tests can prove what was never fetched.
 */
#include "check/LinkCheck.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "check/CheckRun.h"
#include "tests/check/CheckSites.h"
#include "text/GlibPtr.h"

namespace tarvik::test {
namespace {

// Gives a route its own content type, for robots.txt, sitemaps and non-HTML answers.
HttpServer::Response Typed(std::string body, std::string type) {
  HttpServer::Response response;
  response.body = std::move(body);
  response.contentType = std::move(type);
  return response;
}

class LinkCheckTest : public ::testing::Test {
 protected:
  std::vector<SiteFinding> Check(std::vector<CheckItem> items) {
    return sites_.Run(project_, std::move(items), options_);
  }
  SiteFinding CheckOne(const CheckItem& item) {
    const auto findings = Check({item});
    EXPECT_EQ(findings.size(), 1u);
    // Returns an empty finding rather than indexing an empty vector, so a wrong count fails the
    // expectation above without crashing the test.
    return findings.empty() ? SiteFinding{} : findings[0];
  }
  // Matches the whole URL string against what the fake web was asked.
  bool Requested(const std::string& target) const {
    const auto requests = sites_.web.Requests();
    return std::find(requests.begin(), requests.end(), target) != requests.end();
  }

  CheckSites sites_;
  ProjectSite project_{kProject, "Tarvik"};
  // A copy of the defaults taken after sites_ is built, so each test can change limits or bounds
  // before Check.
  CheckOptions options_ = sites_.Options();
};

TEST_F(LinkCheckTest, EachKindOfLinkOnTheStartPageGetsItsWord) {
  struct Case {
    const char* host;
    const char* page;
    Verdict verdict;
  };
  // An upper-case scheme and host with www still count; one followed link outweighs a nofollow
  // one; ugc and sponsored count as nofollow; the catalogue's own script carrying the project in
  // its encoded query is a redirect. Plain text, comments, scripts, a host that merely starts or
  // ends with the project's name, and another host's redirect script all give no.
  const Case cases[] = {
      {"yes.test", "<a href=\"HTTPS://WWW.Tarvik.Example/about\">Tarvik</a>", Verdict::kYes},
      {"both.test",
       "<a rel=nofollow href=http://tarvik.example/>a</a><a href=http://tarvik.example/x>b</a>",
       Verdict::kYes},
      {"nofollow.test", "<a rel=\"nofollow\" href=\"http://tarvik.example/\">a</a>",
       Verdict::kNofollow},
      {"ugc.test", "<a rel=\"ugc sponsored\" href=\"http://tarvik.example/\">a</a>",
       Verdict::kNofollow},
      {"redirect.test", "<a href=\"/go.php?url=http%3A%2F%2Ftarvik.example%2F\">Tarvik</a>",
       Verdict::kRedirect},
      {"lookalike.test",
       "<p>tarvik.example, http://tarvik.example/</p>"
       "<!-- <a href=\"http://tarvik.example/\">old</a> -->"
       "<script>document.write('<a href=\"http://tarvik.example/\">x</a>')</script>"
       "<a href=\"http://tarvik.example.evil.test/\">a</a>"
       "<a href=\"http://nottarvik.example/\">b</a>"
       "<a href=\"http://other.test/go.php?url=http://tarvik.example/\">c</a>",
       Verdict::kNo},
  };
  std::vector<CheckItem> items;
  int number = 0;
  for (const Case& c : cases) {
    sites_.web.Page(std::string("http://") + c.host + "/", c.page);
    items.push_back(CheckSites::Done(++number, std::string("http://") + c.host + "/"));
  }
  const auto findings = Check(items);
  ASSERT_EQ(findings.size(), std::size(cases));
  for (std::size_t i = 0; i < findings.size(); ++i) {
    EXPECT_EQ(findings[i].verdict, cases[i].verdict) << cases[i].host << ": " << findings[i].where;
    // For no, where holds a reason rather than a page, so only the other verdicts are checked
    // against the start page.
    if (findings[i].verdict != Verdict::kNo) {
      EXPECT_EQ(findings[i].where, std::string("http://") + cases[i].host + "/");
    }
  }
  // The redirect script itself is never fetched, nor any address of another host.
  EXPECT_FALSE(Requested("http://redirect.test/go.php?url=http%3A%2F%2Ftarvik.example%2F"));
  EXPECT_FALSE(Requested("http://tarvik.example/"));
}

TEST_F(LinkCheckTest, ASiteThatDoesNotAnswerIsUnreachable) {
  HttpServer slow;
  HttpServer::Response late;
  late.body = "<a href=\"http://tarvik.example/\">x</a>";
  late.delayMs = 3000;
  slow.Route("/robots.txt", late);
  slow.Route("/", late);
  HttpServer failing;
  HttpServer::Response error;
  error.status = 500;
  failing.Route("/", error);
  failing.Route("/robots.txt", error);
  // A connect limit of 300 ms keeps the test short against the server that waits 3 s.
  options_.limits.connectMs = 300;
  const auto findings = Check({
      CheckSites::Done(1, "http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()) + "/"),
      CheckSites::Done(2, slow.Url("/")),
      CheckSites::Done(3, failing.Url("/")),
  });
  ASSERT_EQ(findings.size(), 3u);
  for (const SiteFinding& finding : findings)
    EXPECT_EQ(finding.verdict, Verdict::kUnreachable) << finding.number << ": " << finding.where;
  // The slow site's reason mentions time running out.
  EXPECT_NE(findings[1].where.find("время"), std::string::npos) << findings[1].where;
  // The status of the failing answer is kept in the finding.
  EXPECT_EQ(findings[2].status, 500);
  // A 5xx is asked once more before the site counts as down.
  const auto requests = failing.Requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "/"), 2);
}

TEST_F(LinkCheckTest, ItLooksInTheNotesTheHomePageTheSitemapsAndThenWalksTheSite) {
  // 1: only the page named in the notes has the link.
  sites_.web.Page("http://notes.test/add", "<p>form</p>");
  sites_.web.Page("http://notes.test/", "<p>home</p>");
  sites_.web.Page("http://elsewhere.test/list", "<a href=\"http://tarvik.example/\">T</a>");
  // 2: the start address is a form; the home page has the link.
  sites_.web.Page("http://home.test/add.php", "<form></form>");
  sites_.web.Page("http://home.test/", "<a href=\"http://tarvik.example/\">T</a>");
  // 3: robots.txt names the sitemap, whose page mentioning the project has the link.
  sites_.web.Route("http://map.test/robots.txt",
                   Typed("Sitemap: http://map.test/maps/all.xml\n", "text/plain"));
  sites_.web.Route("http://map.test/maps/all.xml",
                   Typed("<urlset><url><loc>http://map.test/site/other</loc></url>"
                         "<url><loc>http://map.test/site/tarvik-example</loc></url></urlset>",
                         "application/xml"));
  sites_.web.Page("http://map.test/", "<p>home</p>");
  sites_.web.Page("http://map.test/site/tarvik-example",
                  "<a href=\"http://tarvik.example/\">T</a>");
  // 4: the link is two clicks from the home page, under the category of new sites.
  sites_.web.Page("http://walk.test/",
                  "<a href=\"/about\">About</a><a href=\"/c/1\">Новые сайты</a>");
  sites_.web.Page("http://walk.test/c/1", "<a href=\"/site/9\">Site 9</a>");
  sites_.web.Page("http://walk.test/site/9", "<a href=\"http://www.tarvik.example/\">T</a>");
  // The note's address ends with a full stop, yet where is the bare URL: trailing punctuation is
  // dropped, and a note may point to another host.
  const auto findings = Check({
      CheckSites::Done(1, "http://notes.test/add", "ссылка тут: http://elsewhere.test/list."),
      CheckSites::Done(2, "http://home.test/add.php"),
      CheckSites::Done(3, "http://map.test/"),
      CheckSites::Done(4, "http://walk.test/"),
  });
  ASSERT_EQ(findings.size(), 4u);
  const char* const where[] = {"http://elsewhere.test/list", "http://home.test/",
                               "http://map.test/site/tarvik-example", "http://walk.test/site/9"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(findings[i].verdict, Verdict::kYes) << i + 1 << ": " << findings[i].where;
    EXPECT_EQ(findings[i].where, where[i]);
  }
  // The notes come first: the catalogue's own pages were not needed.
  EXPECT_FALSE(Requested("http://notes.test/add"));
  // The sitemap entry whose path does not name the project is never fetched.
  EXPECT_FALSE(Requested("http://map.test/site/other"));
  // The walk takes the link labelled as new sites before /about and stops as soon as the link is
  // found.
  EXPECT_FALSE(Requested("http://walk.test/about"));
}

TEST_F(LinkCheckTest, AMovedCatalogueIsFollowedToItsNewHostAndSaysSo) {
  sites_.web.Redirect("http://old.test/", "http://new.test/catalog/", 301);
  sites_.web.Page("http://new.test/catalog/", "<a href=\"/catalog/latest\">Latest</a>");
  sites_.web.Page("http://new.test/catalog/latest", "<a href=\"http://tarvik.example/\">T</a>");
  const SiteFinding finding = CheckOne(CheckSites::Done(1, "http://old.test/"));
  EXPECT_EQ(finding.verdict, Verdict::kYes);
  // where names the new host and also the page found there.
  EXPECT_NE(finding.where.find("переехал на http://new.test/"), std::string::npos) << finding.where;
  EXPECT_NE(finding.where.find("http://new.test/catalog/latest"), std::string::npos);
}

TEST_F(LinkCheckTest, WhatRobotsTxtForbidsIsNeverFetched) {
  // The group for Tarvik applies instead of the * group's Allow: /, and its * wildcard makes
  // /list?print=1 forbidden too.
  sites_.web.Route("http://robots.test/robots.txt",
                   Typed("User-agent: *\nAllow: /\n\nUser-agent: Tarvik\nDisallow: /private\n"
                         "Disallow: /*?print\n",
                         "text/plain"));
  sites_.web.Page("http://robots.test/",
                  "<a href=\"/private/list\">list</a><a href=\"/list?print=1\">print</a>"
                  "<a href=\"/open\">open</a>");
  sites_.web.Page("http://robots.test/private/list", "<a href=\"http://tarvik.example/\">T</a>");
  sites_.web.Page("http://robots.test/list?print=1", "<a href=\"http://tarvik.example/\">T</a>");
  sites_.web.Page("http://robots.test/open", "<p>nothing</p>");
  const SiteFinding finding = CheckOne(CheckSites::Done(1, "http://robots.test/"));
  EXPECT_EQ(finding.verdict, Verdict::kNo) << finding.where;
  const auto requests = sites_.web.Requests();
  ASSERT_FALSE(requests.empty());
  // robots.txt is asked before any page of the site.
  EXPECT_EQ(requests.front(), "http://robots.test/robots.txt");
  EXPECT_TRUE(Requested("http://robots.test/open"));
  EXPECT_FALSE(Requested("http://robots.test/private/list"));
  EXPECT_FALSE(Requested("http://robots.test/list?print=1"));
}

TEST_F(LinkCheckTest, TheWalkStopsAtItsDepthAndPageBounds) {
  // A chain of pages: the link is on the fifth page down, one beyond the depth bound.
  for (int i = 0; i < 5; ++i)
    sites_.web.Page("http://deep.test/" + (i ? std::to_string(i) : std::string()),
                    "<a href=\"/" + std::to_string(i + 1) + "\">next</a>");
  sites_.web.Page("http://deep.test/5", "<a href=\"http://tarvik.example/\">T</a>");
  // Forty pages beside each other, the link on the last one, and a bound of ten pages.
  std::string many;
  for (int i = 0; i < 40; ++i) many += "<a href=\"/p" + std::to_string(i) + "\">p</a>";
  sites_.web.Page("http://wide.test/", many);
  sites_.web.Page("http://wide.test/p39", "<a href=\"http://tarvik.example/\">T</a>");
  // The page bound applies to both items, since they share these options.
  options_.bounds.maxPages = 10;
  const auto findings =
      Check({CheckSites::Done(1, "http://deep.test/"), CheckSites::Done(2, "http://wide.test/")});
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].verdict, Verdict::kNo) << findings[0].where;
  EXPECT_TRUE(Requested("http://deep.test/4"));
  EXPECT_FALSE(Requested("http://deep.test/5"));
  EXPECT_EQ(findings[1].verdict, Verdict::kNo) << findings[1].where;
  // Forty links to the side, a bound of ten pages: p39 is never reached.
  EXPECT_LE(findings[1].pages, 10);
  EXPECT_FALSE(Requested("http://wide.test/p39"));
}

TEST_F(LinkCheckTest, TheLookAtOneSiteEndsWhenItsTimeIsUp) {
  HttpServer slow;
  HttpServer::Response page;
  std::string links;
  for (int i = 0; i < 20; ++i) links += "<a href=\"/p" + std::to_string(i) + "\">p</a>";
  page.body = links;
  // Every page takes 150 ms, so a 600 ms allowance for the site holds about four of them.
  page.delayMs = 150;
  slow.Route("/", page);
  for (int i = 0; i < 20; ++i) slow.Route("/p" + std::to_string(i), page);
  options_.siteLimitMs = 600;
  const SiteFinding finding = CheckOne(CheckSites::Done(1, slow.Url("/")));
  EXPECT_EQ(finding.verdict, Verdict::kNo);
  EXPECT_NE(finding.where.find("время на сайт вышло"), std::string::npos) << finding.where;
  // Fewer than 20 pages were looked at, and the reason says the site's time ran out.
  EXPECT_LT(finding.pages, 20);
}

// Compresses the whole input with one call at input end. The buffer is one hundredth of the input
// plus 4 KB, and the test relies on the blanks packing below that; the output is trimmed to the
// bytes written, and any GError goes to GErrorPtr to be freed.
std::string Gzip(const std::string& bytes) {
  GObjectPtr<GZlibCompressor> compressor(g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP, 9));
  std::string out(bytes.size() / 100 + 4096, '\0');
  gsize read = 0, written = 0;
  GError* error = nullptr;
  g_converter_convert(G_CONVERTER(compressor.get()), bytes.data(), bytes.size(), out.data(),
                      out.size(), G_CONVERTER_INPUT_AT_END, &read, &written, &error);
  GErrorPtr owned(error);
  out.resize(written);
  return out;
}

TEST_F(LinkCheckTest, BadAnswersEachEndInAResult) {
  HttpServer drip;
  HttpServer::Response slowly;
  slowly.body = "<html><body><a href=\"http://tarvik.example/\">T</a></body></html>";
  // Sent in slow pieces, so the 1.5 s answer limit below ends the look at this site as
  // unreachable.
  slowly.dripMs = 1000;
  drip.Route("/", slowly);
  const std::string link = "<a href=\"http://tarvik.example/\">T</a>";
  // A page of 50 MB whose link comes after the first 2 MB.
  sites_.web.Page("http://huge.test/", std::string(50 * 1024 * 1024, ' ') + link);
  // 100 MB of blanks packed into a few hundred kilobytes, then the link.
  HttpServer::Response bomb;
  bomb.body = Gzip(std::string(100 * 1024 * 1024, ' ') + link);
  bomb.headers.emplace_back("Content-Encoding", "gzip");
  sites_.web.Route("http://bomb.test/", bomb);
  sites_.web.Route("http://image.test/", Typed(link, "image/png"));
  // Broken markup around the link still yields yes: the parser recovers the anchor and its href.
  sites_.web.Page("http://broken.test/", "<<table><tr><td><a href=http://tarvik.example/ >T<td</a");
  sites_.web.Redirect("http://loop.test/", "http://loop.test/a");
  sites_.web.Redirect("http://loop.test/a", "http://loop.test/");
  sites_.web.Redirect("http://scheme.test/", "ftp://scheme.test/");
  // 3 MB of BEL bytes come before the Disallow line, and the site still ends with yes, so that
  // Disallow takes no effect.
  sites_.web.Route("http://garbage.test/robots.txt",
                   Typed(std::string(3 * 1024 * 1024, '\x07') + "\nDisallow: /\n", "text/plain"));
  sites_.web.Page("http://garbage.test/", link);
  options_.limits.responseMs = 1500;
  const auto findings = Check({
      CheckSites::Done(1, drip.Url("/")),
      CheckSites::Done(2, "http://huge.test/"),
      CheckSites::Done(3, "http://bomb.test/"),
      CheckSites::Done(4, "http://image.test/"),
      CheckSites::Done(5, "http://broken.test/"),
      CheckSites::Done(6, "http://loop.test/"),
      CheckSites::Done(7, "http://scheme.test/"),
      CheckSites::Done(8, "http://garbage.test/"),
      CheckSites::Done(9, "ftp://files.test/"),
      CheckSites::Done(10, ""),
  });
  ASSERT_EQ(findings.size(), 10u);
  // In order: dripping page, huge page, gzip bomb, image, broken markup, redirect loop, redirect
  // to ftp, junk robots.txt, ftp start address, empty address.
  const Verdict expected[] = {Verdict::kUnreachable, Verdict::kNo,  Verdict::kNo,
                              Verdict::kNo,          Verdict::kYes, Verdict::kUnreachable,
                              Verdict::kUnreachable, Verdict::kYes, Verdict::kUnreachable,
                              Verdict::kUnreachable};
  for (std::size_t i = 0; i < findings.size(); ++i) {
    EXPECT_EQ(findings[i].verdict, expected[i]) << i + 1 << ": " << findings[i].where;
    // Every finding, even one from an empty address, carries a non-empty where.
    EXPECT_FALSE(findings[i].where.empty()) << i + 1;
  }
  EXPECT_NE(findings[3].where.find("image/png"), std::string::npos) << findings[3].where;
  EXPECT_NE(findings[5].where.find("переадресаций"), std::string::npos) << findings[5].where;
  EXPECT_NE(findings[6].where.find("ftp://"), std::string::npos) << findings[6].where;
  EXPECT_NE(findings[8].where.find("не http(s)"), std::string::npos) << findings[8].where;
  // The ftp address is refused before any request is made.
  for (const std::string& request : sites_.web.Requests())
    EXPECT_EQ(request.find("files.test"), std::string::npos) << request;
}

// A pending item is only fetched to see whether it answers; its links are never followed.
TEST_F(LinkCheckTest, APendingSiteIsOnlyAskedWhetherItLives) {
  sites_.web.Page("http://alive.test/", "<a href=\"/inner\">inner</a>");
  const auto findings = Check({
      CheckSites::Pending(1, "http://alive.test/"),
      CheckSites::Pending(2, "http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()) + "/"),
  });
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].verdict, Verdict::kAlive);
  EXPECT_EQ(findings[1].verdict, Verdict::kUnreachable);
  // The inner page is never requested for a pending item.
  EXPECT_FALSE(Requested("http://alive.test/inner"));
}

TEST_F(LinkCheckTest, OneOriginGetsOneRequestAtATimeWithTheDelayItsRobotsTxtAsks) {
  sites_.web.Page("http://polite.test/", "<a href=\"/a\">a</a><a href=\"/b\">b</a>");
  sites_.web.Route("http://polite.test/robots.txt",
                   Typed("User-agent: *\nCrawl-delay: 0.3\n", "text/plain"));
  // The spacing is set below the site's 300 ms, so the elapsed time can only reach 900 ms if the
  // check uses the delay from robots.txt.
  options_.spacingMs = 100;
  const gint64 started = g_get_monotonic_time();
  const SiteFinding finding = CheckOne(CheckSites::Done(1, "http://polite.test/"));
  const gint64 elapsedMs = (g_get_monotonic_time() - started) / 1000;
  EXPECT_EQ(finding.verdict, Verdict::kNo);
  // robots.txt, the start page, /a and /b (the home page is the start page), three gaps of
  // the site's own delay between them.
  EXPECT_GE(finding.pages, 4);
  // Four requests with three gaps of 300 ms each give at least 900 ms.
  EXPECT_GE(elapsedMs, 3 * 300);
}

TEST_F(LinkCheckTest, RedirectsAndSitemapsNeverLeaveTheCataloguesHost) {
  // 1: the catalogue's own script sends its link on to the project: a redirect, not a link.
  sites_.web.Page("http://go.test/", "<a href=\"/about\">about</a><a href=\"/go?id=1\">site</a>");
  // The catalogue's own script on its own host redirects to the project, so the walk may fetch it.
  sites_.web.Redirect("http://go.test/go?id=1", "http://tarvik.example/");
  sites_.web.Page("http://tarvik.example/", "<a href=\"http://tarvik.example/\">self</a>");
  // 2: a link that leaves the host through a redirect is not followed.
  sites_.web.Page("http://away.test/", "<a href=\"/out\">x</a>");
  sites_.web.Redirect("http://away.test/out", "http://elsewhere.test/list");
  sites_.web.Page("http://elsewhere.test/list", "<a href=\"http://tarvik.example/\">T</a>");
  // 3: a redirect within the host, "www." aside, is.
  sites_.web.Page("http://inside.test/", "<a href=\"/old\">x</a>");
  sites_.web.Redirect("http://inside.test/old", "http://www.inside.test/new", 301);
  sites_.web.Page("http://www.inside.test/new", "<a href=\"http://tarvik.example/\">T</a>");
  // 4: sitemaps of another host, named in robots.txt or in a sitemap index, are not fetched.
  sites_.web.Route(
      "http://maps.test/robots.txt",
      Typed("Sitemap: http://other.test/sitemap.xml\nSitemap: /index.xml\n", "text/plain"));
  sites_.web.Route("http://maps.test/index.xml",
                   Typed("<sitemapindex><sitemap><loc>http://other.test/map.xml</loc></sitemap>"
                         "<sitemap><loc>http://maps.test/map.xml</loc></sitemap></sitemapindex>",
                         "application/xml"));
  sites_.web.Route("http://maps.test/map.xml",
                   Typed("<urlset><url><loc>http://other.test/tarvik</loc></url>"
                         "<url><loc>http://maps.test/entry</loc></url></urlset>",
                         "application/xml"));
  sites_.web.Page("http://maps.test/", "<p>home</p>");
  sites_.web.Page("http://maps.test/entry", "<a href=\"http://tarvik.example/\">T</a>");
  const auto findings = Check({
      CheckSites::Done(1, "http://go.test/"),
      CheckSites::Done(2, "http://away.test/"),
      CheckSites::Done(3, "http://inside.test/"),
      CheckSites::Done(4, "http://maps.test/"),
  });
  ASSERT_EQ(findings.size(), 4u);
  EXPECT_EQ(findings[0].verdict, Verdict::kRedirect) << findings[0].where;
  // where is the page that holds the redirecting link, not the script.
  EXPECT_EQ(findings[0].where, "http://go.test/");
  // Unlike the script in the first test, whose target was visible in its query, this one has to be
  // fetched to learn where it leads.
  EXPECT_TRUE(Requested("http://go.test/go?id=1"));
  EXPECT_EQ(findings[1].verdict, Verdict::kNo) << findings[1].where;
  EXPECT_EQ(findings[2].verdict, Verdict::kYes) << findings[2].where;
  EXPECT_EQ(findings[2].where, "http://www.inside.test/new");
  EXPECT_EQ(findings[3].verdict, Verdict::kYes) << findings[3].where;
  EXPECT_EQ(findings[3].where, "http://maps.test/entry");
  // Neither the project, nor the host a link leaves for, nor the other sitemap host is ever asked.
  for (const std::string& request : sites_.web.Requests())
    for (const char* host : {"tarvik.example", "elsewhere.test", "other.test"})
      EXPECT_EQ(request.find(host), std::string::npos) << request;
}

TEST_F(LinkCheckTest, LinksCountForTheHostABrowserWouldOpen) {
  struct Case {
    const char* page;
    Verdict verdict;
  };
  const Case cases[] = {
      {"<a href=\"http://127.0.0.9\\@tarvik.example/\">x</a>", Verdict::kNo},
      {"<template><a href=\"http://tarvik.example/\">x</a></template>", Verdict::kNo},
      {"<a href=\"http://tarvik.example%3A8090/\">x</a>", Verdict::kNo},
      {"<a href=\"http://tarvik%2Eexample/\">x</a>", Verdict::kNo},
      {"<a href=\"http:tarvik.example\">x</a>", Verdict::kNo},  // a path of the catalogue
      {"<a href=\"http:\\\\tarvik.example\\\">x</a>", Verdict::kYes},
      {"<a href=\" ht&#9;tp://tar&#10;vik.example/ \">x</a>", Verdict::kYes},
      {"<a href=\"https:tarvik.example\">x</a>", Verdict::kYes},
      {"<a href=\"//www.tarvik.example\">x</a>", Verdict::kYes},
  };
  std::vector<CheckItem> items;
  int number = 0;
  for (const Case& c : cases) {
    const std::string home = "http://w" + std::to_string(++number) + ".test/";
    sites_.web.Page(home, c.page);
    items.push_back(CheckSites::Done(number, home));
  }
  const auto findings = Check(items);
  ASSERT_EQ(findings.size(), std::size(cases));
  for (std::size_t i = 0; i < findings.size(); ++i)
    EXPECT_EQ(findings[i].verdict, cases[i].verdict) << cases[i].page << ": " << findings[i].where;
  // Every request went to one of the w hosts, so no link on these pages was fetched.
  for (const std::string& request : sites_.web.Requests())
    EXPECT_EQ(request.rfind("http://w", 0), 0u) << request;
}

TEST_F(LinkCheckTest, PagesOfSixtyThousandLinksKeepTheQueueWithinItsBoundAndItsBestLinks) {
  std::string links;
  // Each of the two start pages holds 60000 links, far more than the queue may keep.
  for (int i = 0; i < 60000; ++i)
    links += "<a href=\"/p/" + std::to_string(i) + "\">" + std::to_string(i) + "</a>\n";
  // The listing of new sites comes after all of them, and is still looked at first.
  sites_.web.Page("http://huge.test/", links + "<a href=\"/new\">Новые сайты</a>");
  sites_.web.Page("http://huge.test/new", "<a href=\"http://tarvik.example/\">T</a>");
  sites_.web.Page("http://plain.test/", links);
  // Six pages leave room only for the best links: huge.test must still pick the new sites listing,
  // placed after all 60000 others.
  options_.bounds.maxPages = 6;
  const auto findings =
      Check({CheckSites::Done(1, "http://huge.test/"), CheckSites::Done(2, "http://plain.test/")});
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].verdict, Verdict::kYes) << findings[0].where;
  EXPECT_EQ(findings[0].where, "http://huge.test/new");
  EXPECT_EQ(findings[1].verdict, Verdict::kNo);
  // plain.test says how many links went unchecked once the memory bound was reached.
  EXPECT_NE(findings[1].where.find("ссылок не проверено сверх предела памяти: "), std::string::npos)
      << findings[1].where;
  for (const SiteFinding& finding : findings) {
    // The check's own count of what the waiting links took: up to its bound, never past it.
    EXPECT_GT(finding.keptBytes, options_.bounds.maxKeptBytes / 2) << finding.number;
    EXPECT_LE(finding.keptBytes, options_.bounds.maxKeptBytes) << finding.number;
    EXPECT_LE(finding.pages, options_.bounds.maxPages) << finding.number;
  }
}

TEST_F(LinkCheckTest, ReasonsAreInRussianAndCarryNoControlCharacters) {
  HttpServer failing;
  HttpServer::Response error;
  error.status = 500;
  failing.Route("/", error);
  sites_.web.Redirect("http://esc.test/",
                      "ftp://x.test/\x1b[31mred\x0b\x07"
                      "end");
  sites_.web.Route("http://image.test/", Typed("x", "image/png"));
  const auto findings = Check({
      CheckSites::Done(1, "http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()) + "/"),
      CheckSites::Done(2, "http://missing.test/"),  // the test server knows no such page
      CheckSites::Done(3, failing.Url("/")),
      CheckSites::Done(4, "http://image.test/"),
      CheckSites::Done(5, "http://esc.test/"),
  });
  ASSERT_EQ(findings.size(), 5u);
  // Reasons, in item order: refused connection, 404 for an unknown page on the test server, server
  // error 500, non-HTML type, and a redirect to a scheme other than http(s).
  const char* const reasons[] = {"сервер не принимает соединений (",
                                 "страница не найдена (HTTP 404)", "ошибка сервера (HTTP 500)",
                                 "не страница HTML (image/png)",
                                 "переадресация не на http(s): ftp://x.test/ [31mred  end"};
  for (std::size_t i = 0; i < findings.size(); ++i) {
    EXPECT_NE(findings[i].where.find(reasons[i]), std::string::npos) << findings[i].where;
    // Both where and the line CheckRun builds from the finding must be free of control bytes other
    // than tab: no newline here, unlike the evidence file.
    for (const char c : findings[i].where + CheckRun::Line(findings[i]))
      EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\t') << findings[i].where;
  }
}

}  // namespace
}  // namespace tarvik::test
