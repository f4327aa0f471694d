// The program's own pages through the tarvik scheme on the shared web context: they load offline,
// the start page is built on each request, and web pages can neither load nor link to them.
#include <gtest/gtest.h>
#include <gtkmm/fixed.h>
#include <gtkmm/window.h>

#include <set>
#include <string>

#include "browser/OwnPages.h"
#include "browser/PublisherSite.h"
#include "browser/TCppWebBrowser.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Ui.h"

namespace tarvik::test {
namespace {

class OwnPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OwnPages::SetStartPage([this] {
      ++builds_;
      return "<html><head><title>Dashboard " + std::to_string(builds_) +
             "</title><link rel='stylesheet' href='tarvik:pages.css'></head>"
             "<body class='start'><h1 id='h'>Tarvik</h1></body></html>";
    });
    // As small as the smaller of the two panels.
    window_.add(fixed_);
    fixed_.put(browser_, 0, 0);
    browser_.set_size_request(129, 249);
    ShowAndWait(window_);
    browser_.OnBeforeNavigate2().connect([this](const Glib::ustring&) { ++navigations_; });
    browser_.OnLoadError().connect([this](const Glib::ustring&) { ++failures_; });
  }
  void TearDown() override { OwnPages::SetStartPage(nullptr); }

  void Load(const std::string& url) {
    browser_.Navigate(url);
    ASSERT_TRUE(PumpUntil([&] { return Settled(browser_, url); })) << url;
  }

  int builds_ = 0;
  int failures_ = 0;
  int navigations_ = 0;
  Gtk::Window window_;
  Gtk::Fixed fixed_;
  TCppWebBrowser browser_{TestWebsiteFolders()};
};

TEST_F(OwnPagesTest, StartPageIsBuiltOnEveryRequestWithItsStyle) {
  Load(PublisherSite::StartPage());
  EXPECT_TRUE(PumpUntil([&] { return browser_.LocationName() == "Dashboard 1"; }));
  // The style sheet comes from the program's resources too.
  EXPECT_EQ(Evaluate(browser_, "getComputedStyle(document.getElementById('h')).color"),
            "rgb(31, 95, 191)");
  webkit_web_view_reload(browser_.View());
  EXPECT_TRUE(PumpUntil([&] { return browser_.LocationName() == "Dashboard 2"; }));
  EXPECT_EQ(failures_, 0);
}

TEST_F(OwnPagesTest, EveryPromotionalAddressIsATipOfItsOwn) {
  std::set<std::string> titles;
  for (const std::string& url : PublisherSite::PromoPages()) {
    Load(url);
    ASSERT_TRUE(PumpUntil([&] { return !browser_.LocationName().empty(); })) << url;
    EXPECT_NE(browser_.LocationName(), "Нет такой страницы") << url;
    titles.insert(browser_.LocationName());
    // Readable in the small panels: the tip style applies and no line runs past the edge.
    EXPECT_EQ(Evaluate(browser_, "document.body.className"), "tip") << url;
    EXPECT_EQ(Evaluate(browser_,
                       "String(document.documentElement.scrollWidth <= "
                       "document.documentElement.clientWidth)"),
              "true")
        << url;
  }
  EXPECT_EQ(titles.size(), 8u);  // ten entries, two of them repeated
  EXPECT_EQ(failures_, 0);
}

TEST_F(OwnPagesTest, UnknownAddressGetsTheProgramsOwnPage) {
  for (const char* url : {"tarvik:nothing-here", "tarvik:../etc/passwd", "tarvik:not-found"}) {
    Load(url);
    EXPECT_TRUE(PumpUntil([&] { return browser_.LocationName() == "Нет такой страницы"; })) << url;
  }
  EXPECT_EQ(failures_, 0);
}

TEST_F(OwnPagesTest, WebPagesCannotLoadOrLinkToThem) {
  HttpServer server;
  server.Page("/frame",
              "<html><head><title>Web</title></head><body>"
              "<iframe id='f' src='tarvik:start'></iframe>"
              "<img src='tarvik:start'><link rel='stylesheet' href='tarvik:pages.css'>"
              "<a id='a' href='tarvik:start'>start</a></body></html>");
  Load(server.Url("/frame"));
  ASSERT_TRUE(PumpUntil([&] { return browser_.LocationName() == "Web"; }));
  Evaluate(browser_, "document.getElementById('a').click(); 'clicked'");
  Evaluate(browser_, "location.href = 'tarvik:start'; 'moved'");
  PumpUntil([] { return false; }, 1500);
  EXPECT_EQ(builds_, 0);
  EXPECT_EQ(browser_.LocationName(), "Web");
  EXPECT_EQ(webkit_web_view_get_uri(browser_.View()), server.Url("/frame"));
  // The page's style sheet link to the program's styles was refused as well.
  EXPECT_EQ(Evaluate(browser_, "String(document.styleSheets.length)"), "0");
}

}  // namespace
}  // namespace tarvik::test
