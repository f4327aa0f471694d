#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/BrowserNavigation.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Ui.h"

namespace tarvik::test {
namespace {

using Items = std::vector<std::string>;

class BrowserNavigationTest : public ::testing::Test {
 protected:
  BrowserNavigationTest() {
    for (const char* name : {"A", "B", "C", "D"}) {
      // Every page links to A, the oldest address of the cases below.
      server_.Page(std::string("/") + name, std::string("<html><head><title>") + name +
                                                "</title></head><body>" +
                                                "<a id='toA' href='/A'>A</a></body></html>");
    }
  }

  std::string U(const std::string& target) const { return server_.Url(target); }

  // Waits until the main browser has loaded `url` and the history update has shown it.
  void WaitFor(const std::string& url) {
    ASSERT_TRUE(PumpUntil([&] { return Settled(page_.CppWebBrowser1, url); })) << url;
    ASSERT_EQ(page_.Text(), url);
  }

  // Types `url` into the address box and presses Enter there.
  void Enter(const std::string& url, guint state = 0, guint key = GDK_KEY_Return) {
    page_.CBURL.get_entry()->set_text(url);
    page_.CBURL.get_entry()->grab_focus();
    SendKey(*page_.CBURL.get_entry(), key, state);
    WaitFor(url);
  }

  void ExpectState(const Items& items, int selected, bool back, bool forward) {
    EXPECT_EQ(page_.Items(), items);
    EXPECT_EQ(page_.Selected(), selected);
    EXPECT_EQ(page_.TBBack.get_sensitive(), back);
    EXPECT_EQ(page_.TBForward.get_sensitive(), forward);
  }

  HttpServer server_;
  BrowserPage page_;
};

TEST_F(BrowserNavigationTest, BackAndForwardWalkTheHistory) {
  ExpectState({}, -1, false, false);
  Enter(U("/A"));
  ExpectState({U("/A")}, 0, false, false);
  Enter(U("/B"));
  Enter(U("/C"));
  ExpectState({U("/C"), U("/B"), U("/A")}, 0, true, false);

  page_.navigation.TBBackClick();
  WaitFor(U("/B"));
  ExpectState({U("/C"), U("/B"), U("/A")}, 1, true, true);
  page_.navigation.TBBackClick();
  WaitFor(U("/A"));
  ExpectState({U("/C"), U("/B"), U("/A")}, 2, false, true);
  page_.navigation.TBForwardClick();
  WaitFor(U("/B"));
  ExpectState({U("/C"), U("/B"), U("/A")}, 1, true, true);

  // A new address while standing on B drops nothing ahead of the old place.
  Enter(U("/D"));
  ExpectState({U("/D"), U("/C"), U("/B"), U("/A")}, 0, true, false);
}

TEST_F(BrowserNavigationTest, LinkToAnOlderItemSelectsIt) {
  Enter(U("/A"));
  Enter(U("/B"));
  Enter(U("/C"));
  const auto steps = page_.promotion.PromoCounter();
  webkit_web_view_evaluate_javascript(page_.CppWebBrowser1.View(),
                                      "document.getElementById('toA').click()", -1, nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
  WaitFor(U("/A"));
  ExpectState({U("/C"), U("/B"), U("/A")}, 2, false, true);
  // Following a link is no navigation of the program's: the panels stay.
  EXPECT_EQ(page_.promotion.PromoCounter(), steps);
  page_.navigation.TBForwardClick();
  WaitFor(U("/B"));
}

TEST_F(BrowserNavigationTest, CaseOnlyDifferenceSelectsTheStoredItem) {
  server_.Page("/Case", "<html><body>case</body></html>");
  server_.Page("/CASE", "<html><body>CASE</body></html>");
  Enter(U("/Case"));
  Enter(U("/B"));
  page_.CBURL.get_entry()->set_text(U("/CASE"));
  page_.navigation.NavigateAll();
  ASSERT_TRUE(PumpUntil([&] { return Settled(page_.CppWebBrowser1, U("/CASE")); }));
  ExpectState({U("/B"), U("/Case")}, 1, false, true);
  EXPECT_EQ(page_.Text(), U("/Case"));
}

TEST_F(BrowserNavigationTest, FramesAreRecordedLikePages) {
  server_.Page("/frames", "<html><body><iframe src='/inner'></iframe></body></html>");
  server_.Page("/inner", "<html><body>inner</body></html>");
  Enter(U("/A"));
  page_.CBURL.get_entry()->set_text(U("/frames"));
  page_.navigation.NavigateAll();
  ASSERT_TRUE(PumpUntil([&] { return page_.Items().size() == 3; }));
  ExpectState({U("/inner"), U("/frames"), U("/A")}, 0, true, false);
  EXPECT_EQ(page_.Text(), U("/inner"));
}

TEST_F(BrowserNavigationTest, EnterWithAnyModifierNavigates) {
  struct Case {
    const char* target;
    guint key;
    guint state;
  } cases[] = {{"/A", GDK_KEY_Return, GDK_SHIFT_MASK},
               {"/B", GDK_KEY_Return, GDK_CONTROL_MASK},
               {"/C", GDK_KEY_KP_Enter, 0},
               {"/D", GDK_KEY_Return, GDK_MOD1_MASK}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    Enter(U(c.target), c.state, c.key);
  }
  EXPECT_EQ(page_.Items().size(), 4u);
}

TEST_F(BrowserNavigationTest, BackAndForwardWithoutTheItemDoNothing) {
  Enter(U("/A"));
  Enter(U("/B"));
  ExpectState({U("/B"), U("/A")}, 0, true, false);
  const auto steps = page_.promotion.PromoCounter();

  // The user picks the oldest item from the list: Back is still enabled but has nowhere to go.
  page_.CBURL.set_active(1);
  page_.navigation.TBBackClick();
  EXPECT_EQ(page_.Text(), U("/A"));
  // Typing leaves no item selected: Forward has nowhere to go either.
  page_.CBURL.get_entry()->set_text("typed");
  ASSERT_EQ(page_.Selected(), -1);
  page_.navigation.TBForwardClick();
  EXPECT_EQ(page_.Text(), "typed");
  EXPECT_EQ(page_.promotion.PromoCounter(), steps);

  // From nothing selected, Back goes to the newest item.
  page_.navigation.TBBackClick();
  WaitFor(U("/B"));
}

TEST_F(BrowserNavigationTest, StatusBarShowsTheDocumentsKilobytes) {
  HttpServer::Response big;
  big.body = PageOfSize("Big", 204800);
  server_.Route("/big", big);
  Enter(U("/big"));
  EXPECT_TRUE(PumpUntil([&] {
    return StatusText(page_.StatusBar1) == "Документ Big: прочитано 200 Кбайт из 200";
  })) << StatusText(page_.StatusBar1);

  // A refused connection leaves the text as it was, through the failed load and WebKit's error
  // page after it.
  int finished = 0;
  const gulong handler =
      g_signal_connect(page_.CppWebBrowser1.View(), "load-changed",
                       G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer count) {
                         if (event == WEBKIT_LOAD_FINISHED) ++*static_cast<int*>(count);
                       }),
                       &finished);
  const std::string refused = "http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()) + "/";
  page_.CBURL.get_entry()->set_text(refused);
  page_.navigation.NavigateAll();
  EXPECT_TRUE(PumpUntil([&] { return finished == 2; }));
  g_signal_handler_disconnect(page_.CppWebBrowser1.View(), handler);
  EXPECT_EQ(page_.Items().front(), refused);
  EXPECT_EQ(StatusText(page_.StatusBar1), "Документ Big: прочитано 200 Кбайт из 200");
}

}  // namespace
}  // namespace tarvik::test
