// The look at one site driven without the network: answers made up here for each address it asks.
#include "check/SiteCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/check/CheckSites.h"

namespace tarvik::test {
namespace {

HttpClient::Answer Html(std::string body) {
  HttpClient::Answer answer;
  answer.outcome = HttpClient::Answer::Outcome::kAnswered;
  answer.status = 200;
  answer.contentType = "text/html";
  answer.bodyRead = true;
  answer.body = std::move(body);
  return answer;
}

HttpClient::Answer Missing() {
  HttpClient::Answer answer;
  answer.outcome = HttpClient::Answer::Outcome::kAnswered;
  answer.status = 404;
  answer.contentType = "text/html";
  return answer;
}

// Runs the look to its end, each address answered by `serve`; the addresses asked, in order.
std::vector<std::string> Drive(SiteCheck& site,
                               const std::function<HttpClient::Answer(const std::string&)>& serve) {
  std::vector<std::string> asked;
  while (const auto next = site.Next()) {
    asked.push_back(*next);
    site.Take(serve(*next));
  }
  return asked;
}

TEST(SiteCheckTest, PagesOfSixtyThousandNewLinksEachKeepTheWaitingLinksWithinTheirBound) {
  const ProjectSite project(kProject);
  SiteBounds bounds;
  bounds.maxPages = 12;
  SiteCheck site(1, "http://wide.test/", {}, false, project, bounds);
  int pages = 0;
  const auto asked = Drive(site, [&pages](const std::string& address) {
    if (address.find("/robots.txt") != std::string::npos ||
        address.find("/sitemap.xml") != std::string::npos)
      return Missing();
    // Every page links to 60,000 pages nobody has linked to before.
    const std::string tag = std::to_string(++pages);
    std::string body = "<ul>";
    for (int i = 0; i < 60000; ++i)
      body += "<li><a href=\"/p/" + tag + "-" + std::to_string(i) + "\">x</a>";
    return Html(std::move(body));
  });
  const SiteFinding finding = site.Finding();
  EXPECT_EQ(finding.verdict, Verdict::kNo);
  EXPECT_GT(finding.keptBytes, bounds.maxKeptBytes / 2);
  EXPECT_LE(finding.keptBytes, bounds.maxKeptBytes);
  EXPECT_NE(finding.where.find("ссылок не проверено сверх предела памяти: "), std::string::npos)
      << finding.where;
  EXPECT_EQ(static_cast<int>(asked.size()), bounds.maxPages);
}

}  // namespace
}  // namespace tarvik::test
