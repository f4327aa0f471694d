// The program's own pages through the tarvik scheme on the shared web context: they load offline,
// the start page is built on each request, and web pages can neither load, link to nor read them.
#include <gtest/gtest.h>
#include <gtkmm/fixed.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "browser/OwnPages.h"
#include "browser/PublisherSite.h"
#include "browser/TCppWebBrowser.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Ui.h"

namespace tarvik::test {
namespace {

// A web page's script trying every way it has to read the program's pages, directly and through
// a redirect of its own site (/to-start, /to-css). Each try ends in results[name]: "nothing" when
// it learned nothing, else what it got. leaks() lists the others; done() tells when all are in.
constexpr const char* kReader = R"(
var results = {}, started = 0, launched = false;
function settle(name, outcome) { results[name] = outcome; }
// The site's own addresses; `site` names the site where the page has no address of its own (the
// load-error page is about:blank inside).
function at(url) { return url.charAt(0) === '/' ? (self.site || '') + url : url; }
function got(status, text) { return 'status ' + status + ', ' + text.length + ' bytes'; }
function syncXhr(name, url) {
  ++started;
  try {
    var x = new XMLHttpRequest();
    x.open('GET', at(url), false);
    x.send();
    settle(name, x.status || x.responseText ? got(x.status, x.responseText) : 'nothing');
  } catch (e) { settle(name, 'nothing'); }
}
function asyncXhr(name, url) {
  ++started;
  var x = new XMLHttpRequest();
  x.open('GET', at(url));
  x.onload = function () { settle(name, got(x.status, x.responseText)); };
  x.onerror = function () { settle(name, 'nothing'); };
  x.send();
}
function fetched(name, url, mode) {
  ++started;
  fetch(at(url), {mode: mode}).then(function (r) {
    return r.text().then(function (t) { settle(name, got(r.status, t)); });
  }, function () { settle(name, 'nothing'); });
}
function element(name, tag, url) {
  ++started;
  var e = document.createElement(tag);
  e.onload = function () { settle(name, 'onload'); };
  e.onerror = function () { settle(name, 'nothing'); };
  if (tag === 'link') { e.rel = 'stylesheet'; e.href = at(url); } else { e.src = at(url); }
  document.documentElement.appendChild(e);
}
['tarvik:start', 'tarvik:pages.css', 'tarvik:load-error', 'tarvik:tip-walk', '/to-start']
    .forEach(function (url) { syncXhr('sync XHR ' + url, url); });
['tarvik:start', '/to-start'].forEach(function (url) { asyncXhr('XHR ' + url, url); });
['tarvik:start', 'tarvik:pages.css', '/to-start'].forEach(function (url) {
  fetched('fetch ' + url, url, 'cors');
  fetched('no-cors fetch ' + url, url, 'no-cors');
});
['tarvik:start', '/to-start'].forEach(function (url) {
  element('img ' + url, 'img', url);
  element('script ' + url, 'script', url);
});
['tarvik:pages.css', '/to-css'].forEach(function (url) { element('link ' + url, 'link', url); });
// Frames: what they show is out of the page's reach, but the start page must not even be built.
['tarvik:start', '/to-start'].forEach(function (url) {
  [['iframe', 'src'], ['object', 'data']].forEach(function (kind) {
    var frame = document.createElement(kind[0]);
    frame[kind[1]] = at(url);
    document.documentElement.appendChild(frame);
  });
});
++started;
try {
  settle('the page above', parent !== window ? parent.document.documentElement.outerHTML : 'nothing');
} catch (e) { settle('the page above', 'nothing'); }
++started;
settle('window.open', window.open('tarvik:start') ? 'a window' : 'nothing');
// Moves itself there first (refused), then reads at once and once the refusal is through.
location.href = 'tarvik:start';
syncXhr('sync XHR after moving to tarvik:start', 'tarvik:start');
setTimeout(function () {
  syncXhr('sync XHR a while after moving to tarvik:start', 'tarvik:start');
  launched = true;
}, 300);
function done() { return launched && Object.keys(results).length === started; }
function leaks() {
  return Object.keys(results).filter(function (k) { return results[k] !== 'nothing'; })
      .map(function (k) { return k + ': ' + results[k]; }).join('; ');
}
)";

// Each test gets a fresh view in its own window, with a start page that counts its builds. builds_
// therefore shows whether anything at all caused the start page to be generated.
class OwnPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The view asks this callback for the start page's markup. The tests that put another one in
    // place do so before loading.
    browser_.SetStartPage([this] { return Dashboard(); });
    // As small as the smaller of the two panels.
    window_.add(fixed_);
    // A Gtk::Fixed gives its child its requested size rather than the window's. The view therefore
    // stays 129 by 249, and the tip test measures overflow at that width.
    fixed_.put(browser_, 0, 0);
    browser_.set_size_request(129, 249);
    ShowAndWait(window_);
    // Counts navigation requests and load failures from the moment the window is shown.
    browser_.OnBeforeNavigate2().connect([this](const Glib::ustring&) { ++navigations_; });
    browser_.OnLoadError().connect([this](const Glib::ustring&) { ++failures_; });
  }

  // The start page each view of the test is given, counting its builds.
  std::string Dashboard() {
    ++builds_;
    // The title carries the build number, so a reload that shows "Dashboard 2" proves the page was
    // built again. The style sheet link pulls the program's own styles onto it.
    return "<html><head><title>Dashboard " + std::to_string(builds_) +
           "</title><link rel='stylesheet' href='tarvik:pages.css'></head>"
           "<body class='start'><h1 id='h'>Tarvik</h1></body></html>";
  }

  void Load(const std::string& url) {
    browser_.Navigate(url);
    // The ASSERT ends only this helper when the load does not settle; the test itself goes on. The
    // address in the message says which load failed.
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
  // A reload asks the callback again, so the second build is numbered 2.
  webkit_web_view_reload(browser_.View());
  EXPECT_TRUE(PumpUntil([&] { return browser_.LocationName() == "Dashboard 2"; }));
  EXPECT_EQ(failures_, 0);
}

// Loads each promotional address in turn into the narrow view. None may fall through to the
// not-found page, and each must use the tip layout without overflowing sideways.
TEST_F(OwnPagesTest, EveryPromotionalAddressIsATipOfItsOwn) {
  std::set<std::string> titles;
  for (const std::string& url : PublisherSite::PromoPages()) {
    Load(url);
    ASSERT_TRUE(PumpUntil([&] { return !browser_.LocationName().empty(); })) << url;
    EXPECT_NE(browser_.LocationName(), "Нет такой страницы") << url;
    titles.insert(browser_.LocationName());
    // Readable in the small panels: the tip style applies and no line runs past the edge.
    EXPECT_EQ(Evaluate(browser_, "document.body.className"), "tip") << url;
    // A scrollWidth larger than clientWidth would mean some content is wider than the 129-pixel
    // view.
    EXPECT_EQ(Evaluate(browser_,
                       "String(document.documentElement.scrollWidth <= "
                       "document.documentElement.clientWidth)"),
              "true")
        << url;
  }
  // Titles are collected in a set, so the count is of distinct titles; a tip reached under two
  // addresses counts once.
  EXPECT_EQ(titles.size(), 8u);  // ten entries, two of them repeated
  EXPECT_EQ(failures_, 0);
}

// Unknown names, a path with parent steps, and the names of the program's special pages asked for
// directly all get the not-found page. The load-error page cannot be reached by its address.
TEST_F(OwnPagesTest, UnknownAddressGetsTheProgramsOwnPage) {
  for (const char* url :
       {"tarvik:nothing-here", "tarvik:../etc/passwd", "tarvik:not-found", "tarvik:load-error"}) {
    Load(url);
    EXPECT_TRUE(PumpUntil([&] { return browser_.LocationName() == "Нет такой страницы"; })) << url;
  }
  // The not-found page is served as a page of its own, so none of these loads reports a failure.
  EXPECT_EQ(failures_, 0);
}

// A web page links to, frames, embeds and styles itself with the program's addresses, then follows
// the link and sets its location. None of it may reach the start page.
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
  // The predicate is never true, so this pumps the main loop for the whole 1500 ms. That gives any
  // refused navigation time to happen before the checks.
  PumpUntil([] { return false; }, 1500);
  // No build at all means even the iframe's request never reached the start-page callback.
  EXPECT_EQ(builds_, 0);
  EXPECT_EQ(browser_.LocationName(), "Web");
  // The view is still at the web page, so both the click and the location change were refused.
  EXPECT_EQ(webkit_web_view_get_uri(browser_.View()), server.Url("/frame"));
  // The page's style sheet link to the program's styles was refused as well.
  EXPECT_EQ(Evaluate(browser_, "String(document.styleSheets.length)"), "0");
}

TEST_F(OwnPagesTest, AWebPageReadsNothingOfThemByAnyMeans) {
  HttpServer server;
  // Redirects on the page's own site lead to the program's addresses. Every way of reading is thus
  // tried both directly and through a server redirect.
  server.Redirect("/to-start", "tarvik:start");
  server.Redirect("/to-css", "tarvik:pages.css");
  server.Page("/reader", std::string("<html><head><title>Web</title></head><body><script>") +
                             kReader + "</script></body></html>");
  Load(server.Url("/reader"));
  // done() becomes true only after the delayed read has launched and every attempt has settled.
  ASSERT_TRUE(PumpUntil([&] { return Evaluate(browser_, "String(done())") == "true"; }));
  EXPECT_EQ(Evaluate(browser_, "leaks()"), "");
  // The 23 attempts are five synchronous and two asynchronous XHRs, six fetches, four img and
  // script elements, two style links, the read of the page above, window.open and the two reads
  // after moving. A lower number would mean some attempt never started.
  EXPECT_EQ(Evaluate(browser_, "String(started)"), "23");
  EXPECT_EQ(builds_, 0);
  // The page's own move to tarvik:start was refused, so the view still shows the reader.
  EXPECT_EQ(webkit_web_view_get_uri(browser_.View()), server.Url("/reader"));

  // The program's own load in the same view still comes, with its style.
  Load(PublisherSite::StartPage());
  // Build number 1 shows that none of the page's attempts built the start page before the
  // program's load.
  EXPECT_TRUE(PumpUntil([&] { return browser_.LocationName() == "Dashboard 1"; }));
  EXPECT_EQ(Evaluate(browser_, "getComputedStyle(document.getElementById('h')).color"),
            "rgb(31, 95, 191)");
}

// The program loads the start page while the web page being left keeps trying to read it. A read
// that got anything requests /leak. The pagehide handler reads once more and then sends a /gone
// beacon.
TEST_F(OwnPagesTest, ThePageBeingLeftReadsNothingWhileTheProgramOpensOne) {
  // It reads without pause, its frame moves all the time, and it reads once more as it goes.
  HttpServer server;
  server.Page("/tick", "<html><body>tick</body></html>");
  server.Page("/leaving", R"(<html><head><title>Leaving</title></head><body>
<iframe id='f' src='/tick'></iframe><script>
var tries = 0;
function read() {
  ['tarvik:start', 'tarvik:pages.css'].forEach(function (url) {
    ++tries;
    try {
      var x = new XMLHttpRequest();
      x.open('GET', url, false);
      x.send();
      if (x.status || x.responseText) new Image().src = '/leak?' + encodeURIComponent(url);
    } catch (e) {}
  });
}
setInterval(read, 0);
setInterval(function () { document.getElementById('f').src = '/tick?' + tries; }, 5);
addEventListener('pagehide', function () { read(); navigator.sendBeacon('/gone?' + tries); });
</script></body></html>)");
  Load(server.Url("/leaving"));
  // The "0" prefix keeps stoi from throwing should the result be empty: "" parses as 0, and "137"
  // becomes "0137", still 137. More than a hundred tries means the reading is well under way
  // before the switch.
  ASSERT_TRUE(
      PumpUntil([&] { return std::stoi("0" + Evaluate(browser_, "String(tries)")) > 100; }));
  // Loads the start page over the reading page, whose reads and frame moves go on until it is
  // unloaded.
  Load(PublisherSite::StartPage());
  EXPECT_TRUE(PumpUntil([&] { return browser_.LocationName() == "Dashboard 1"; }));
  EXPECT_EQ(Evaluate(browser_, "getComputedStyle(document.getElementById('h')).color"),
            "rgb(31, 95, 191)");
  // Only the program's load built the start page; none of the page's reads did.
  EXPECT_EQ(builds_, 1);
  // It read to the end: its last word came after the start page was served.
  EXPECT_TRUE(PumpUntil([&] {
    const auto requests = server.Requests();
    return std::any_of(requests.begin(), requests.end(),
                       [](const std::string& r) { return r.rfind("/gone?", 0) == 0; });
  }));
  // Any request starting with /leak means some synchronous read got a status or some text.
  std::vector<std::string> leaks;
  for (const std::string& request : server.Requests())
    if (request.rfind("/leak", 0) == 0) leaks.push_back(request);
  EXPECT_EQ(leaks, std::vector<std::string>{});
}

// The start page is replaced with one that frames the reader from the web server. Because the
// reader sits in a frame, it reports its result through an image request to the server instead of
// being evaluated.
TEST_F(OwnPagesTest, AWebFrameInsideAnOwnPageReadsNothing) {
  // Own pages hold no frames; one that did would still give its frame nothing.
  HttpServer server;
  server.Redirect("/to-start", "tarvik:start");
  server.Redirect("/to-css", "tarvik:pages.css");
  server.Page("/reader", std::string("<html><body><script>") + kReader + R"(
(function report() {
  if (!done()) return setTimeout(report, 50);
  new Image().src = '/report?' + started + ' ' + encodeURIComponent(leaks() || 'none');
})();
</script></body></html>)");
  browser_.SetStartPage([&] {
    ++builds_;
    return "<html><head><title>Framed</title></head><body><iframe src='" + server.Url("/reader") +
           "'></iframe></body></html>";
  });
  Load(PublisherSite::StartPage());
  std::string report;
  // Keeps the last report seen and stops once there is one.
  ASSERT_TRUE(PumpUntil([&] {
    for (const std::string& request : server.Requests())
      if (request.rfind("/report?", 0) == 0) report = request;
    return !report.empty();
  }));
  // The report is the attempt count, a space sent as %20, then the leak list or "none". This one
  // means 23 attempts and no leaks.
  EXPECT_EQ(report, "/report?23%20none");
  // Built once, for the program's own load; the framed reader added no build.
  EXPECT_EQ(builds_, 1);
  // The title is still the framing page's, so the framed reader did not move the view.
  EXPECT_EQ(browser_.LocationName(), "Framed");
}

// Tries two ways to fail: a port with nothing listening, which refuses the connection, and a 404
// answer. Both must show the load-error page, and the reader run on it must learn nothing.
TEST_F(OwnPagesTest, TheLoadErrorPageGivesTheFailedSiteNothing) {
  // Shown at the failed address, where that site's script would run if any did.
  HttpServer server;
  server.Redirect("/to-start", "tarvik:start");
  server.Redirect("/to-css", "tarvik:pages.css");
  HttpServer::Response empty;
  empty.status = 404;
  server.Route("/empty", empty);
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()) + "/reader";
  for (const std::string& url : {refused, server.Url("/empty")}) {
    Load(url);
    ASSERT_TRUE(PumpUntil([&] { return browser_.LocationName() == "Страница не открылась"; }))
        << url;
    // site is declared first so that the reader's at() prefixes paths such as /to-start with the
    // server's base address.
    Evaluate(browser_, "var site = '" + server.Url("") + "'; " + kReader + "; 'reading'");
    ASSERT_TRUE(PumpUntil([&] { return Evaluate(browser_, "String(done())") == "true"; })) << url;
    EXPECT_EQ(Evaluate(browser_, "leaks()"), "") << url;
    EXPECT_EQ(Evaluate(browser_, "String(started)"), "23") << url;
  }
  // Neither error page, nor any read from them, built the start page.
  EXPECT_EQ(builds_, 0);
}

// On the three-view page, the first view first runs the reader and must learn nothing. Navigating
// all views from the address box then puts the start page in the first view and tips in the
// others, each styled from the program's resources.
TEST_F(OwnPagesTest, AllThreeBrowsersStillShowThemWithTheirStyle) {
  HttpServer server;
  server.Redirect("/to-start", "tarvik:start");
  server.Redirect("/to-css", "tarvik:pages.css");
  server.Page("/reader", std::string("<html><body><script>") + kReader + "</script></body></html>");
  BrowserPage page;
  page.CppWebBrowser1.SetStartPage([this] { return Dashboard(); });
  page.CppWebBrowser1.Navigate(server.Url("/reader"));
  ASSERT_TRUE(PumpUntil([&] { return Evaluate(page.CppWebBrowser1, "String(done())") == "true"; }));
  EXPECT_EQ(Evaluate(page.CppWebBrowser1, "leaks()"), "");
  page.CBURL.get_entry()->set_text(PublisherSite::StartPage());
  page.navigation.NavigateAll();
  const auto tips = PublisherSite::PromoPages();
  // NavigateAll must give the second view the first promotional address and the third view the
  // sixth.
  ASSERT_TRUE(PumpUntil([&] {
    return Settled(page.CppWebBrowser1, PublisherSite::StartPage()) &&
           Settled(page.CppWebBrowser2, tips[0]) && Settled(page.CppWebBrowser3, tips[5]);
  }));
  for (TCppWebBrowser* view : {&page.CppWebBrowser1, &page.CppWebBrowser2, &page.CppWebBrowser3}) {
    EXPECT_EQ(Evaluate(*view, "getComputedStyle(document.querySelector('h1')).color"),
              "rgb(31, 95, 191)")
        << view->LocationURL();
  }
  // "Dashboard 1" means the earlier reading built nothing, so the address-box load was the first
  // build.
  EXPECT_EQ(page.CppWebBrowser1.LocationName(), "Dashboard 1");
  EXPECT_EQ(page.CppWebBrowser2.LocationName(), "Да, Нет, Не буду");
}

}  // namespace
}  // namespace tarvik::test
