/*
 * Exercises TCppWebBrowser, a GTK widget around a WebKit view, against a local HTTP server. It
 * covers which navigations are reported, how the main frame reached its address, load progress and
 * the program's own error page. It also covers cookie and storage separation between views, when a
 * page counts as loaded, and script dialogs. The fixture shows the widget in a window and records
 * every reported navigation, progress pair and page load into vectors that the tests read after
 * pumping the main loop. Load navigates and pumps until the view has settled on the address, so
 * the next step starts after a finished load.
 */
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "browser/BrowserNotice.h"
#include "browser/TCppWebBrowser.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"

namespace tarvik::test {
namespace {

class TCppWebBrowserTest : public ::testing::Test {
 protected:
  // The view is placed in a shown window before any navigation, and the connected handlers then
  // feed the three vectors.
  void SetUp() override {
    window_.set_default_size(500, 400);
    window_.add(browser_);
    ShowAndWait(window_);
    browser_.OnBeforeNavigate2().connect(
        [this](const Glib::ustring& url) { navigations_.push_back(url); });
    browser_.OnProgressChange().connect(
        [this](int progress, int progressMax) { progress_.emplace_back(progress, progressMax); });
    // At each page load the handler checks the server's request log for /onload, so a test can
    // tell whether the page's own load handler had already run.
    browser_.OnPageLoaded().connect([this](const Glib::ustring& url) {
      const auto requests = server_.Requests();
      loads_.emplace_back(url, std::count(requests.begin(), requests.end(), "/onload") > 0);
    });
  }

  void Load(const std::string& url) {
    browser_.Navigate(url);
    // The address goes into the failure message, so a timeout names the page that never settled.
    ASSERT_TRUE(PumpUntil([&] { return Settled(browser_, url); })) << url;
  }

  bool Saw(const std::string& url) const {
    for (const auto& seen : navigations_)
      if (seen == url) return true;
    return false;
  }

  // Declared first, so it is destroyed last, after the browser whose pages it serves.
  HttpServer server_;
  Gtk::Window window_;
  // Persistent data and cache folders; any other view given the same folders shares their cookies.
  TCppWebBrowser browser_{TestWebsiteFolders()};
  std::vector<std::string> navigations_;
  std::vector<std::pair<int, int>> progress_;
  // Each page loaded: its address, and whether a load handler's request had come by then.
  std::vector<std::pair<std::string, bool>> loads_;
};

TEST_F(TCppWebBrowserTest, ReportsEveryNavigationBeforeItStarts) {
  server_.Page("/links",
               "<html><head><title>Links</title></head><body>"
               "<a id='b' href='/b'>b</a></body></html>");
  server_.Page("/b", "<html><head><title>B</title></head><body>b</body></html>");
  server_.Redirect("/moved", "/target");
  server_.Page("/target", "<html><head><title>Target</title></head><body>t</body></html>");
  server_.Page("/frames",
               "<html><head><title>Frames</title></head><body>"
               "<iframe src='/inner'></iframe></body></html>");
  server_.Page("/inner", "<html><body><a id='deep' href='/deep'>deep</a></body></html>");
  server_.Page("/deep", "<html><body>deep</body></html>");

  Load(server_.Url("/links"));
  // The typed address is the first navigation reported.
  EXPECT_EQ(navigations_.front(), server_.Url("/links"));
  EXPECT_TRUE(PumpUntil([&] { return browser_.LocationName() == "Links"; }));

  // A link followed inside the page.
  webkit_web_view_evaluate_javascript(browser_.View(), "document.getElementById('b').click()", -1,
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Settled(browser_, server_.Url("/b")); }));
  // A link clicked inside the page is reported like a typed address.
  EXPECT_TRUE(Saw(server_.Url("/b")));
  EXPECT_TRUE(PumpUntil([&] { return browser_.LocationName() == "B"; }));

  // Each redirect step.
  navigations_.clear();
  Load(server_.Url("/target"));  // settles on the target, whichever way it was reached
  // Cleared after the direct load, so only the redirect's steps are recorded.
  navigations_.clear();
  browser_.Navigate(server_.Url("/moved"));
  // Both the address asked for and the redirect's target are reported, the asked one first.
  ASSERT_TRUE(PumpUntil([&] { return Saw(server_.Url("/target")); }));
  EXPECT_EQ(navigations_.front(), server_.Url("/moved"));

  // A frame's document and a link inside the frame are the page's own business: never reported.
  navigations_.clear();
  Load(server_.Url("/frames"));
  webkit_web_view_evaluate_javascript(
      browser_.View(),
      "document.querySelector('iframe').contentDocument.getElementById('deep')"
      ".click()",
      -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  // The server's /deep request proves the frame's link was followed, so the empty report that
  // follows is a real result and not an early one.
  ASSERT_TRUE(PumpUntil([&] {
    const auto asked = server_.Requests();
    return std::count(asked.begin(), asked.end(), "/deep") > 0;
  }));
  EXPECT_EQ(Evaluate(browser_, "document.readyState"), "complete");
  EXPECT_EQ(navigations_, std::vector<std::string>{server_.Url("/frames")});
}

// How the main frame came to its page: a form sent, or sent again, and the redirect after it are
// told apart from links and typed addresses; a frame's form is no move of the page.
TEST_F(TCppWebBrowserTest, TellsAFormsResultPageFromOneFollowed) {
  std::vector<std::pair<std::string, TCppWebBrowser::Reached>> reached;
  // Records each main-frame address together with the way it was reached.
  browser_.OnMainFrameAddress().connect([&](const Glib::ustring& url, TCppWebBrowser::Reached how) {
    reached.emplace_back(url, how);
  });
  server_.Page("/form",
               "<html><body><form id='f' method='post' action='/post'>"
               "<input name='x' value='1'></form><a id='l' href='/after'>l</a></body>"
               "</html>");
  // A 303 answer sends the POST on to /thanks as a GET.
  server_.Redirect("/post", "/thanks", 303);
  server_.Page("/thanks", "<html><body><a id='l' href='/after'>l</a></body></html>");
  server_.Page("/after",
               "<html><body><iframe srcdoc=\"<form id=g method=post action='/post'>"
               "</form>\"></iframe></body></html>");
  using R = TCppWebBrowser::Reached;
  Load(server_.Url("/form"));
  Evaluate(browser_, "document.getElementById('f').submit()");
  ASSERT_TRUE(PumpUntil([&] { return Settled(browser_, server_.Url("/thanks")); }));
  Evaluate(browser_, "document.getElementById('l').click()");
  ASSERT_TRUE(PumpUntil([&] { return Settled(browser_, server_.Url("/after")); }));
  Evaluate(browser_,
           "document.querySelector('iframe').contentDocument.getElementById('g').submit()");
  // A second /thanks request means the iframe's form also went through its redirect; it must add
  // no entry.
  ASSERT_TRUE(PumpUntil([&] {
    const auto asked = server_.Requests();
    return std::count(asked.begin(), asked.end(), "/thanks") > 1;
  }));
  EXPECT_EQ(Evaluate(browser_, "document.readyState"), "complete");
  // WebKit never shows the address a form was posted to, only where its redirect led.
  const std::vector<std::pair<std::string, R>> expected{{server_.Url("/form"), R::kFollowed},
                                                        {server_.Url("/thanks"), R::kFormSent},
                                                        {server_.Url("/after"), R::kFollowed}};
  // The typed first load counts as followed, like a link, and the iframe's post is absent.
  EXPECT_EQ(reached, expected);
}

TEST_F(TCppWebBrowserTest, ALinkForANewWindowOpensInTheSameView) {
  server_.Page("/blank",
               "<html><head><title>Blank</title></head><body>"
               "<a id='n' target='_blank' href='/new'>new</a></body></html>");
  server_.Page("/new", "<html><head><title>New</title></head><body>new</body></html>");
  Load(server_.Url("/blank"));
  webkit_web_view_evaluate_javascript(browser_.View(), "document.getElementById('n').click()", -1,
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
  // The _blank link replaces the page in this same view instead of opening a window, and is
  // reported as a navigation.
  ASSERT_TRUE(PumpUntil([&] { return Settled(browser_, server_.Url("/new")); }));
  EXPECT_TRUE(Saw(server_.Url("/new")));
  EXPECT_TRUE(PumpUntil([&] { return browser_.LocationName() == "New"; }));
}

TEST_F(TCppWebBrowserTest, ProgressOfAKnownSizeEndsAtItsSize) {
  struct Case {
    const char* target;
    bool chunked;
  } cases[] = {{"/sized", false}, {"/chunked", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    HttpServer::Response page;
    // 204800 bytes, sent once with a known length and once chunked.
    page.body = PageOfSize("Big", 204800);
    page.chunked = c.chunked;
    server_.Route(c.target, page);
    progress_.clear();
    Load(server_.Url(c.target));
    ASSERT_TRUE(PumpUntil(
        [&] { return !progress_.empty() && progress_.back() == std::make_pair(204800, 204800); }));
    for (const auto& [progress, progressMax] : progress_) {
      // No report goes past its own maximum, and no maximum goes past the real size.
      EXPECT_LE(progress, progressMax);
      EXPECT_LE(progressMax, 204800);
    }
  }
}

TEST_F(TCppWebBrowserTest, RefusedConnectionReportsNoBytes) {
  const std::string refused = "http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()) + "/";
  bool failed = false;
  browser_.OnLoadError().connect([&](const Glib::ustring&) { failed = true; });
  browser_.Navigate(refused);
  // Waits for both the error signal and the end of loading, so the failed load is over before the
  // real one starts.
  ASSERT_TRUE(PumpUntil([&] { return failed && !webkit_web_view_is_loading(browser_.View()); }));
  // The error page shown next has bytes of its own; a later, real page must be the first thing
  // measured.
  server_.Page("/after", PageOfSize("After", 3000));
  Load(server_.Url("/after"));
  ASSERT_TRUE(PumpUntil(
      [&] { return !progress_.empty() && progress_.back() == std::make_pair(3000, 3000); }));
  // progress_ was never cleared, so this also covers the refused load and its error page: neither
  // reported any progress.
  for (const auto& [progress, progressMax] : progress_) EXPECT_EQ(progressMax, 3000);
  // The refused address was still reported as the first navigation.
  EXPECT_EQ(navigations_.front(), refused);
}

// An address that does not load shows the program's own page in Russian, at that address, with
// the status text saying why, and "Повторить" asks for it again; a site's own error page stays.
TEST_F(TCppWebBrowserTest, AnAddressThatDoesNotLoadShowsWhyInRussian) {
  // A 404 with an empty body, which the program replaces with its own page.
  HttpServer::Response blank;
  blank.status = 404;
  server_.Route("/gone", blank);
  const std::string refused = "http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()) + "/";
  // The .invalid top-level domain is reserved and never resolves, so the second case always fails
  // on the name lookup.
  const struct {
    std::string address;
    const char* why;
  } cases[] = {
      {refused, "отказал в соединении"},
      {"http://nonexistent.invalid/page", "Сервер «nonexistent.invalid» не найден"},
      {server_.Url("/gone"), "На сайте нет такой страницы (код ответа 404)"},
  };
  std::vector<std::string> notices;
  browser_.OnNotice().connect([&](const Glib::ustring& text) { notices.push_back(text); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    notices.clear();
    browser_.Navigate(c.address);
    // Waits for the notice, the address and the program's own page title all together.
    ASSERT_TRUE(PumpUntil([&] {
      return !notices.empty() && Settled(browser_, c.address) &&
             Evaluate(browser_, "document.title") == "Страница не открылась";
    }));
    EXPECT_NE(notices.back().find(c.why), std::string::npos) << notices.back();
    const std::string text = Evaluate(browser_, "document.body.innerText");
    EXPECT_NE(text.find(c.why), std::string::npos) << text;
    EXPECT_NE(text.find(c.address), std::string::npos) << text;
    // No English error wording appears on the page.
    EXPECT_EQ(text.find("Error"), std::string::npos) << text;
    // The retry link points back at the failed address itself.
    EXPECT_EQ(Evaluate(browser_, "document.getElementById('retry').href"), c.address);
  }

  // "Повторить" loads the address again; up now, it shows the site's page.
  server_.Page("/gone", "<html><head><title>Back</title></head><body>here</body></html>");
  // The last case left /gone on screen, so the retry link asks for /gone, which now serves a real
  // page.
  Evaluate(browser_, "document.getElementById('retry').click()");
  EXPECT_TRUE(PumpUntil([&] { return Evaluate(browser_, "document.title") == "Back"; }));

  // A site's own error page, with something to read, is shown as it came.
  HttpServer::Response own;
  own.status = 404;
  own.body = "<html><head><title>Своя</title></head><body>Нет здесь ничего</body></html>";
  server_.Route("/own", own);
  Load(server_.Url("/own"));
  // The condition never holds, so this pumps for the whole timeout given, which leaves time for
  // any replacement page to appear before the title is checked.
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(Evaluate(browser_, "document.title"), "Своя");
}

TEST_F(TCppWebBrowserTest, CookiesAreKeptOnDisk) {
  HttpServer::Response page;
  page.body = "<html><body>cookie</body></html>";
  page.headers.emplace_back("Set-Cookie", "login=yes; Max-Age=3600; Path=/");
  server_.Route("/login", page);
  Load(server_.Url("/login"));
  // In the data folder the view was given.
  const std::string cookies = TestWebsiteFolders().data + "/cookies.sqlite";
  // The cookie database file appears in the data folder once the Set-Cookie header has been
  // handled.
  EXPECT_TRUE(PumpUntil([&] { return g_file_test(cookies.c_str(), G_FILE_TEST_EXISTS); }))
      << cookies;
}

TEST_F(TCppWebBrowserTest, ViewsGivenOtherFoldersShareNoCookies) {
  for (const char* name : {"first", "second"}) {
    HttpServer::Response login;
    login.body = "<html><body>logged in</body></html>";
    login.headers.emplace_back("Set-Cookie", std::string("login=") + name + "; Max-Age=3600");
    server_.Route(std::string("/login-") + name, login);
  }
  server_.Page("/check", "<html><head><title>Check</title></head><body>check</body></html>");
  // Navigates the given view and pumps until it settles there; it returns false on a timeout.
  const auto visit = [](TCppWebBrowser& view, const std::string& url) {
    view.Navigate(url);
    return PumpUntil([&] { return Settled(view, url); });
  };
  Load(server_.Url("/login-first"));

  TempDir other;
  Gtk::Window secondWindow;
  // A second view with folders of its own in a temporary directory.
  TCppWebBrowser second(TCppWebBrowser::WebsiteFolders{other.File("data"), other.File("cache")});
  secondWindow.add(second);
  ShowAndWait(secondWindow);
  ASSERT_TRUE(visit(second, server_.Url("/check?second")));
  // Empty: the first view's login cookie is not sent from the second view.
  EXPECT_EQ(server_.CookieSentWith("/check?second"), "");
  ASSERT_TRUE(visit(second, server_.Url("/login-second")));
  Load(server_.Url("/check?first"));
  // Only the first view's cookie is sent, since the second view's login stayed in its own folders.
  EXPECT_EQ(server_.CookieSentWith("/check?first"), "login=first");

  // The first view's folders, written another way, are the same place.
  const auto folders = TestWebsiteFolders();
  Gtk::Window sameWindow;
  TCppWebBrowser same(
      TCppWebBrowser::WebsiteFolders{folders.data + "/.", folders.cache + "/../web-cache/"});
  sameWindow.add(same);
  ShowAndWait(sameWindow);
  ASSERT_TRUE(visit(same, server_.Url("/check?same")));
  EXPECT_EQ(server_.CookieSentWith("/check?same"), "login=first");
  // Folders naming the same place give the same WebKit context, which is why the login cookie is
  // shared.
  EXPECT_EQ(webkit_web_view_get_context(same.View()), webkit_web_view_get_context(browser_.View()));
}

TEST(TCppWebBrowser, APersistentViewNeedsItsFolders) {
  // A persistent view without folders, or with either folder empty, is refused at construction.
  EXPECT_THROW(TCppWebBrowser(TCppWebBrowser::WebsiteData::Persistent), std::invalid_argument);
  EXPECT_THROW(TCppWebBrowser(TCppWebBrowser::WebsiteFolders{"", "/tmp/cache"}),
               std::invalid_argument);
  EXPECT_THROW(TCppWebBrowser(TCppWebBrowser::WebsiteFolders{"/tmp/data", ""}),
               std::invalid_argument);
}

TEST_F(TCppWebBrowserTest, APanelSeesNoCookiesOrStorageOfTheMainBrowser) {
  HttpServer::Response login;
  login.body =
      "<html><head><title>Login</title>"
      "<script>localStorage.setItem('session', 'main'); document.cookie = 'js=main';</script>"
      "</head><body>logged in</body></html>";
  login.headers.emplace_back("Set-Cookie", "login=yes; Max-Age=3600; Path=/");
  server_.Route("/login", login);
  server_.Page("/shown", "<html><head><title>Shown</title></head><body>shown</body></html>");
  // Reads the cookies and the stored session as one string, with the cookie part before the bar.
  const std::string seen = "document.cookie + '|' + (localStorage.getItem('session') || '')";

  Load(server_.Url("/login"));
  Load(server_.Url("/shown"));
  // The header cookie, the script cookie and the stored value are all present in the main browser.
  ASSERT_EQ(Evaluate(browser_, seen), "login=yes; js=main|main");

  Gtk::Window panelWindow;
  // An ephemeral view keeps its data in memory only, apart from the main browser's folders.
  TCppWebBrowser panel(TCppWebBrowser::WebsiteData::Ephemeral);
  panelWindow.add(panel);
  ShowAndWait(panelWindow);
  panel.Navigate(server_.Url("/shown"));
  ASSERT_TRUE(PumpUntil([&] { return Settled(panel, server_.Url("/shown")); }));
  EXPECT_TRUE(webkit_web_view_is_ephemeral(panel.View()));
  EXPECT_FALSE(webkit_web_view_is_ephemeral(browser_.View()));
  // "|" means the panel sees no cookie and no stored session.
  EXPECT_EQ(Evaluate(panel, seen), "|");

  // Nor does what a panel's page keeps reach the main browser.
  Evaluate(panel, "localStorage.setItem('session', 'panel'); document.cookie = 'js=panel'");
  Load(server_.Url("/shown"));
  // The main browser's data is unchanged after the panel wrote its own.
  EXPECT_EQ(Evaluate(browser_, seen), "login=yes; js=main|main");
}

TEST_F(TCppWebBrowserTest, SandboxOnWhereBubblewrapRuns) {
  // Returns a newly allocated path or null; it is freed at once because only its presence matters.
  gchar* bwrap = g_find_program_in_path("bwrap");
  const bool present = bwrap != nullptr;
  g_free(bwrap);
  // Where bubblewrap is absent, the test is skipped instead of failed.
  if (!present) GTEST_SKIP() << "bubblewrap is not installed";
  // Pages have loaded in the other tests with this setting, so the sandboxed web process works.
  EXPECT_TRUE(TCppWebBrowser::SandboxEnabled());
}

TEST_F(TCppWebBrowserTest, PageLoadedOncePerMainFrameLoadAfterItsLoadEventNeverForAFrame) {
  // The load handler asks for one more address and waits for it; the load event itself waits
  // for a slow image and for the frame, so a signal at DOMContentLoaded would come before it.
  HttpServer::Response slow;
  // The delayed image holds back the page's load event.
  slow.contentType = "image/png";
  slow.delayMs = 400;
  server_.Route("/slow.png", slow);
  server_.Page("/framed",
               "<html><body><img src='/slow.png'><iframe src='/inner'></iframe><script>"
               "window.addEventListener('load', () => {"
               "  const r = new XMLHttpRequest(); r.open('GET', '/onload', false); r.send();"
               "});</script></body></html>");
  server_.Page("/onload", "");
  server_.Page("/inner", "<html><body><a id='on' href='/inner2'>on</a></body></html>");
  server_.Page("/inner2", "<html><body>inner 2</body></html>");
  server_.Page("/plain", "<html><body>plain</body></html>");

  Load(server_.Url("/framed"));
  ASSERT_TRUE(PumpUntil([&] { return !loads_.empty(); }));
  const std::vector<std::pair<std::string, bool>> framed{{server_.Url("/framed"), true}};
  // There is exactly one load, and by then the synchronous /onload request had reached the server,
  // so the signal came after the load event.
  EXPECT_EQ(loads_, framed);

  // The frame moves on by itself: the page is still the one loaded.
  Evaluate(browser_,
           "document.querySelector('iframe').contentDocument.getElementById('on').click()");
  ASSERT_TRUE(PumpUntil([&] {
    return Evaluate(browser_,
                    "String(document.querySelector('iframe').contentDocument.body &&"
                    " document.querySelector('iframe').contentDocument.body.textContent)") ==
           "inner 2";
  }));
  // The frame's own navigation added no load.
  EXPECT_EQ(loads_, framed);

  // A load that fails is no page loaded; the next page is.
  const std::string refused = "http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()) + "/";
  browser_.Navigate(refused);
  ASSERT_TRUE(PumpUntil([&] { return Settled(browser_, refused); }));
  Load(server_.Url("/plain"));
  ASSERT_TRUE(PumpUntil([&] { return loads_.size() >= 2; }));
  // Drains the remaining events, so a late duplicate signal would be counted before the size is
  // checked.
  PumpPending();
  ASSERT_EQ(loads_.size(), 2u);
  EXPECT_EQ(loads_[0], framed[0]);
  EXPECT_EQ(loads_[1].first, server_.Url("/plain"));
}

// The boxes the page gets are closed here as the user would close them.
TEST_F(TCppWebBrowserTest, APageOpeningBoxAfterBoxGetsTwoThenNoneAndTheUserCanStillLeave) {
  std::vector<std::string> notices;
  browser_.OnNotice().connect([&](const Glib::ustring& text) { notices.push_back(text); });
  int shown = 0;
  // Answers every box itself: it counts the box and returns TRUE so that WebKit treats it as
  // handled. The unary plus turns the captureless lambda into a plain function pointer, as
  // G_CALLBACK needs.
  const gulong answering =
      g_signal_connect(browser_.View(), "script-dialog",
                       G_CALLBACK(+[](WebKitWebView*, WebKitScriptDialog*, gpointer count) {
                         ++*static_cast<int*>(count);
                         return TRUE;
                       }),
                       &shown);
  server_.Page("/boxes",
               "<html><body><script>for (let i = 0; i < 1000; i++) alert(i);"
               "const c = confirm('c'), p = prompt('p');"
               "document.title = 'done ' + c + ',' + p;</script></body></html>");
  server_.Page("/target", "<html><head><title>Target</title></head><body>t</body></html>");
  Load(server_.Url("/boxes"));
  // An unanswered confirm gives false and a prompt gives null, so this title means the script ran
  // to its end.
  ASSERT_TRUE(PumpUntil([&] { return browser_.LocationName() == "done false,null"; }));
  // Of more than a thousand boxes only two reached the handler; the rest were suppressed, with a
  // single notice saying so.
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(std::count(notices.begin(), notices.end(), BrowserNotice::DialogsSuppressed()), 1);
  // Another page may show its boxes again.
  Load(server_.Url("/target"));
  Load(server_.Url("/boxes"));
  ASSERT_TRUE(PumpUntil([&] { return browser_.LocationName() == "done false,null"; }));
  // Two more boxes for the newly loaded page, so the limit is counted per page.
  EXPECT_EQ(shown, 4);

  // Nobody closes the box the page shows now: an address the user asks for loads all the same.
  g_signal_handler_disconnect(browser_.View(), answering);
  server_.Page("/trap",
               "<html><body><script>for (let i = 0; i < 1000; i++) alert(i);</script>"
               "</body></html>");
  // With the handler disconnected, the page's box stays open.
  browser_.Navigate(server_.Url("/trap"));
  ASSERT_TRUE(PumpUntil([&] {
    const auto asked = server_.Requests();
    return std::count(asked.begin(), asked.end(), "/trap") > 0;
  }));
  // Gives the page time to open its box before the user asks for another address.
  PumpUntil([] { return false; }, 300);
  Load(server_.Url("/target"));
  // The address the user asked for still loads while the box is open.
  EXPECT_TRUE(PumpUntil([&] { return browser_.LocationName() == "Target"; }));
}

}  // namespace
}  // namespace tarvik::test
