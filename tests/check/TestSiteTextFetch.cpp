// The project's own page fetched from sites on 127.0.0.1: the texts of a page that has them, and
// a clear word for each way of having none.
#include "check/SiteTextFetch.h"

#include <glibmm/main.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/HttpServer.h"

namespace tarvik {
namespace {

using test::HttpServer;

SiteTextFetch::Options Quick() {
  SiteTextFetch::Options options;
  options.spacingMs = 0;
  options.limits.connectMs = 3000;
  options.limits.responseMs = 3000;
  return options;
}

SiteTextFetch::Result Fetch(const std::string& address,
                            const SiteTextFetch::Options& options = Quick()) {
  SiteTextFetch fetch(options);
  std::optional<SiteTextFetch::Result> result;
  const Glib::RefPtr<Glib::MainLoop> loop = Glib::MainLoop::create();
  fetch.signal_done().connect([&](const SiteTextFetch::Result& done) {
    result = done;
    loop->quit();
  });
  EXPECT_EQ(fetch.Start(address), "");
  EXPECT_TRUE(fetch.Running());
  sigc::connection guard = Glib::signal_timeout().connect(
      [&] {
        loop->quit();
        return false;
      },
      30000);
  if (!result) loop->run();
  guard.disconnect();
  EXPECT_TRUE(result) << "the fetch did not end";
  EXPECT_FALSE(fetch.Running());
  return result.value_or(SiteTextFetch::Result());
}

const char* const kHome =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Часовая мастерская</title>"
    "<meta name=\"description\" content=\"Ремонт часов в центре города.\">"
    "<meta name=\"keywords\" content=\"ремонт часов, батарейки\"></head>"
    "<body><p>Мастерская чинит часы с 1998 года: механические и кварцевые.</p>"
    "<a href=\"mailto:hod@chasy.example\">Написать</a></body></html>";

TEST(SiteTextFetchTest, TheHomePageGivesItsTextsAfterRobotsTxt) {
  HttpServer site;
  site.Page("/", kHome);
  const SiteTextFetch::Result result = Fetch(site.Url("/"));
  ASSERT_TRUE(result.found) << result.message;
  EXPECT_EQ(result.message, "");
  EXPECT_EQ(result.address, site.Url("/"));
  EXPECT_EQ(result.texts.title, "Часовая мастерская");
  EXPECT_EQ(result.texts.longDescription, "Ремонт часов в центре города.");
  EXPECT_EQ(result.texts.shortDescription, "Ремонт часов в центре города.");
  EXPECT_EQ(result.texts.keywords, "ремонт часов, батарейки");
  EXPECT_EQ(result.texts.keywords2, "ремонт часов батарейки");
  EXPECT_EQ(result.texts.email, "hod@chasy.example");
  EXPECT_EQ(site.Requests(), (std::vector<std::string>{"/robots.txt", "/"}));
}

TEST(SiteTextFetchTest, AnAddressWithoutItsSchemeAndARedirectToTheRealHomePage) {
  HttpServer site;
  site.Redirect("/", "/ru/", 301);
  site.Page("/ru/", kHome);
  const std::string written = "127.0.0.1:" + std::to_string(site.Port());
  const SiteTextFetch::Result result = Fetch(written);
  ASSERT_TRUE(result.found) << result.message;
  EXPECT_EQ(result.address, site.Url("/ru/"));
  EXPECT_EQ(result.texts.title, "Часовая мастерская");
}

TEST(SiteTextFetchTest, AnAddressThatIsNoneStartsNothing) {
  SiteTextFetch fetch(Quick());
  EXPECT_NE(fetch.Start("  ").find("не указан «URL проекта»"), std::string::npos);
  EXPECT_NE(fetch.Start("ftp://chasy.example/").find("не адрес сайта"), std::string::npos);
  EXPECT_NE(fetch.Start("http://").find("не адрес сайта"), std::string::npos);
  EXPECT_FALSE(fetch.Running());
}

struct FailureCase {
  const char* name;
  HttpServer::Response robots;
  HttpServer::Response home;
  std::string expected;  // a part of the message
};

// Named, not dumped as bytes, in the test's listing.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class SiteTextFetchFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SiteTextFetchFailure, SaysWhyAndOffersNothing) {
  const FailureCase& c = GetParam();
  HttpServer site;
  site.Route("/robots.txt", c.robots);
  site.Route("/", c.home);
  const SiteTextFetch::Result result = Fetch(site.Url("/"));
  EXPECT_FALSE(result.found);
  EXPECT_TRUE(result.texts.Empty());
  EXPECT_NE(result.message.find(c.expected), std::string::npos) << result.message;
}

HttpServer::Response Answer(int status, const std::string& body,
                            const std::string& type = "text/html; charset=utf-8") {
  HttpServer::Response response;
  response.status = status;
  response.body = body;
  response.contentType = type;
  return response;
}

const HttpServer::Response kNoRobots = Answer(404, "нет");

INSTANTIATE_TEST_SUITE_P(
    EachWay, SiteTextFetchFailure,
    ::testing::Values(
        FailureCase{"NoTags", kNoRobots,
                    Answer(200,
                           "<html><head><meta name=\"viewport\" content=\"x\"></head>"
                           "<body><h1>Привет</h1></body></html>"),
                    "нет ни заголовка, ни описания, ни ключевых слов, ни адреса e-mail"},
        FailureCase{"NotHtml", kNoRobots,
                    Answer(200, "%PDF-1.4 <title>Не то</title>", "application/pdf"),
                    "не страница HTML, а «application/pdf»"},
        FailureCase{"PlainText", kNoRobots, Answer(200, "<title>Текст</title>", "text/plain"),
                    "не страница HTML, а «text/plain»"},
        FailureCase{"NotFound", kNoRobots, Answer(404, kHome), "страница не найдена (HTTP 404)"},
        FailureCase{"RobotsForbid", Answer(200, "User-agent: *\nDisallow: /\n", "text/plain"),
                    Answer(200, kHome), "robots.txt сайта запрещает"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(SiteTextFetchTest, AnUnreachableSiteIsSaidSo) {
  const SiteTextFetch::Result result =
      Fetch("http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()) + "/");
  EXPECT_FALSE(result.found);
  EXPECT_NE(result.message.find("не ответил: сервер не принимает соединений"), std::string::npos)
      << result.message;
}

TEST(SiteTextFetchTest, ATooLargePageIsReadOnlyAsFarAsTheLimit) {
  std::string page = "<html><head><title>Большая страница</title></head><body>";
  while (page.size() < 200 * 1024) page += "<div>Строка за строкой, и ещё одна строка.</div>\n";
  page += "<a href=\"mailto:far@chasy.example\">далеко</a></body></html>";
  HttpServer site;
  site.Page("/", page);
  SiteTextFetch::Options options = Quick();
  options.limits.maxBytes = 64 * 1024;
  const SiteTextFetch::Result result = Fetch(site.Url("/"), options);
  ASSERT_TRUE(result.found) << result.message;
  EXPECT_EQ(result.texts.title, "Большая страница");
  EXPECT_EQ(result.texts.email, "");  // past the limit: never read
  EXPECT_NE(result.note.find("длиннее 64 КБ"), std::string::npos) << result.note;
}

TEST(SiteTextFetchTest, CancelledNothingIsSaid) {
  HttpServer site;
  HttpServer::Response slow = Answer(200, kHome);
  slow.delayMs = 500;
  site.Route("/robots.txt", slow);
  SiteTextFetch fetch(Quick());
  bool said = false;
  fetch.signal_done().connect([&](const SiteTextFetch::Result&) { said = true; });
  ASSERT_EQ(fetch.Start(site.Url("/")), "");
  fetch.Cancel();
  EXPECT_FALSE(fetch.Running());
  const Glib::RefPtr<Glib::MainLoop> loop = Glib::MainLoop::create();
  Glib::signal_timeout().connect_once([&] { loop->quit(); }, 1000);
  loop->run();
  EXPECT_FALSE(said);
}

}  // namespace
}  // namespace tarvik
