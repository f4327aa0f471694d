/*
 * Drives a BrowserPage's promotion panels through main-browser navigations and timer ticks against
 * a local HTTP server. It checks that both kinds of step advance one shared counter and move the
 * two panels together. The members must stay in their declared order: pages_ registers its routes
 * on server_, and page_ is built from pages_.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/Promotion.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Ui.h"

namespace tarvik::test {
namespace {

class PromotionTest : public ::testing::Test {
 protected:
  // Serves /promo0 to /promo9, each body holding its own path so no two panels show the same page.
  // It also serves /main for the navigation steps, and returns the ten full addresses in order.
  static std::vector<std::string> Pages(HttpServer& server) {
    std::vector<std::string> pages;
    for (int i = 0; i < 10; ++i) {
      const std::string target = "/promo" + std::to_string(i);
      server.Page(target, "<html><body>" + target + "</body></html>");
      pages.push_back(server.Url(target));
    }
    server.Page("/main", "<html><body>main</body></html>");
    return pages;
  }

  // The panels show entries (k - 1) mod 10 and (k + 4) mod 10 after k steps.
  void ExpectPanelsAfter(std::uint64_t k) {
    // Callers pass k of at least 1, and the counter must equal k before the panels are awaited;
    // for example, k = 13 expects entries 2 and 7.
    ASSERT_EQ(page_.promotion.PromoCounter(), k);
    const std::string first = pages_[(k - 1) % 10];
    const std::string second = pages_[(k + 4) % 10];
    EXPECT_TRUE(PumpUntil([&] {
      return Settled(page_.CppWebBrowser2, first) && Settled(page_.CppWebBrowser3, second);
    })) << "k="
        << k;
  }

  HttpServer server_;
  std::vector<std::string> pages_ = Pages(server_);
  BrowserPage page_{pages_};
};

TEST_F(PromotionTest, NavigationsAndTicksMoveBothPanels) {
  // Nothing listens on this port, so the failing rounds show that a navigation that fails still
  // counts as a step.
  const std::string refused = "http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()) + "/";
  struct Round {
    int navigations;
    int ticks;
    bool mainFails;
  } rounds[] = {{1, 0, false}, {0, 1, false}, {2, 3, true}, {3, 2, false}, {1, 0, true}};
  std::uint64_t k = 0;
  for (const auto& round : rounds) {
    for (int i = 0; i < round.navigations; ++i) {
      page_.CBURL.get_entry()->set_text(round.mainFails ? refused : server_.Url("/main"));
      page_.navigation.NavigateAll();
      ++k;
    }
    for (int i = 0; i < round.ticks; ++i) {
      page_.promotion.Timer1Timer();
      ++k;
    }
    ExpectPanelsAfter(k);
  }
  // The rounds add 1 + 1 + 5 + 5 + 1 steps.
  EXPECT_EQ(k, 13u);
}

TEST_F(PromotionTest, TenStepsComeBackToTheSamePair) {
  // One PromotionStep counts like a tick, and after ten more ticks k = 11 must show the same pair
  // as k = 1.
  page_.promotion.PromotionStep();
  ExpectPanelsAfter(1);
  for (int i = 0; i < 10; ++i) page_.promotion.Timer1Timer();
  ExpectPanelsAfter(11);
  EXPECT_EQ(pages_[0], pages_[(11 - 1) % 10]);
}

}  // namespace
}  // namespace tarvik::test
