// Addresses split as the browser splits them: every decision the program takes about an address
// (may it load, is it a site already in the catalogue, may it be filled by itself) reads it so.
#include "text/Url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using tarvik::Url;

std::string Shown(std::optional<std::string_view> part) {
  return part ? "\"" + std::string(*part) + "\"" : "(none)";
}

std::string Shown(const char* part) { return part ? "\"" + std::string(part) + "\"" : "(none)"; }

TEST(Url, SplitsAsTheBrowserDoes) {
  // nullptr: the part is absent, as against present and empty.
  const struct {
    const char* text;
    const char* scheme;
    const char* userInfo;
    const char* host;
    const char* port;
    const char* path;
    const char* query;
    const char* fragment;
  } cases[] = {
      {"http://пример.рф/добавить", "http", nullptr, "xn--e1afmkfd.xn--p1ai", "", "/добавить",
       nullptr, nullptr},
      {"HTTP://WWW.ПРИМЕР.РФ", "http", nullptr, "www.xn--e1afmkfd.xn--p1ai", "", "", nullptr,
       nullptr},
      // Non-transitional, as WebKit: "ß" stays a letter of its own.
      {"http://straße.example/", "http", nullptr, "xn--strae-oqa.example", "", "/", nullptr,
       nullptr},
      {"HtTpS://Catalog.EXAMPLE/Add.PHP?Cat=Web#Form", "https", nullptr, "catalog.example", "",
       "/Add.PHP", "Cat=Web", "Form"},
      {"http://catalog.example:8080/a?#", "http", nullptr, "catalog.example", "8080", "/a", "", ""},
      {"http://catalog.example?q=1", "http", nullptr, "catalog.example", "", "", "q=1", nullptr},
      {"http://%63atalog.example/%41", "http", nullptr, "catalog.example", "", "/%41", nullptr,
       nullptr},
      // The blanks a URL parser drops: at the ends C0 controls and spaces, inside tabs and breaks.
      {" \x01\thttp://cata\nlog.example/a\r\nb \x1f", "http", nullptr, "catalog.example", "", "/ab",
       nullptr, nullptr},
      {"http://catalog.example/a b", "http", nullptr, "catalog.example", "", "/a b", nullptr,
       nullptr},
      {"http://User:Secret@catalog.example:81/", "http", "User:Secret", "catalog.example", "81",
       "/", nullptr, nullptr},
      {"http://a@b@catalog.example/", "http", "a@b", "catalog.example", "", "/", nullptr, nullptr},
      {"http://@catalog.example/", "http", "", "catalog.example", "", "/", nullptr, nullptr},
      {"http://[2001:DB8::1]:8080/x", "http", nullptr, "[2001:db8::1]", "8080", "/x", nullptr,
       nullptr},
      {"http://[::1]/", "http", nullptr, "[::1]", "", "/", nullptr, nullptr},
      // In a web address "\" is "/" up to the query, as in the browser; elsewhere it stays.
      {"http:\\\\catalog.example\\a\\b?c\\d", "http", nullptr, "catalog.example", "", "/a/b",
       "c\\d", nullptr},
      {"http://catalog.example\\@evil.test/", "http", nullptr, "catalog.example", "",
       "/@evil.test/", nullptr, nullptr},
      {"ftp://catalog.example\\@evil.test/", "ftp", "catalog.example\\", "evil.test", "", "/",
       nullptr, nullptr},
      // No scheme: a path, even when it looks like a host.
      {"catalog.example/add.php", "", nullptr, "", "", "catalog.example/add.php", nullptr, nullptr},
      {"//catalog.example/add", "", nullptr, "catalog.example", "", "/add", nullptr, nullptr},
      {"1http://catalog.example/", "", nullptr, "", "", "1http://catalog.example/", nullptr,
       nullptr},
      {"https:catalog.example", "https", nullptr, "", "", "catalog.example", nullptr, nullptr},
      {"JavaScript:alert(1)", "javascript", nullptr, "", "", "alert(1)", nullptr, nullptr},
      {"about:blank#top", "about", nullptr, "", "", "blank", nullptr, "top"},
      {"mailto:me@catalog.example", "mailto", nullptr, "", "", "me@catalog.example", nullptr,
       nullptr},
      // Garbage never fails; what is not there stays empty.
      {"", "", nullptr, "", "", "", nullptr, nullptr},
      {"\x01\x02 ", "", nullptr, "", "", "", nullptr, nullptr},
      {"::::", "", nullptr, "", "", "::::", nullptr, nullptr},
      {"http://", "http", nullptr, "", "", "", nullptr, nullptr},
      {"http://:80", "http", nullptr, "", "80", "", nullptr, nullptr},
      {"http://[::1", "http", nullptr, "[:", "1", "", nullptr, nullptr},
      {"http://ex%zzample/", "http", nullptr, "ex%zzample", "", "/", nullptr, nullptr},
      // IDNA refuses an empty label: only the ASCII letters are lowered; it still matches itself.
      {"http://ПРИМЕР..РФ/", "http", nullptr, "ПРИМЕР..РФ", "", "/", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Url url(c.text);
    EXPECT_EQ(url.Scheme(), c.scheme);
    EXPECT_EQ(Shown(url.UserInfo()), Shown(c.userInfo));
    EXPECT_EQ(url.Host(), c.host);
    EXPECT_EQ(url.Port(), c.port);
    EXPECT_EQ(url.Path(), c.path);
    EXPECT_EQ(Shown(url.Query()), Shown(c.query));
    EXPECT_EQ(Shown(url.Fragment()), Shown(c.fragment));
  }
}

TEST(Url, WebAddressesAndTheirDefaultPorts) {
  const struct {
    const char* text;
    bool web;
    bool defaultPort;
  } cases[] = {
      {"http://catalog.example/", true, true},
      {"HTTPS://catalog.example", true, true},
      {"http://catalog.example:80/", true, true},
      {"http://catalog.example:0080/", true, true},
      {"http://catalog.example:/", true, true},
      {"https://catalog.example:443/", true, true},
      {"https://catalog.example:80/", true, false},
      {"http://catalog.example:443/", true, false},
      {"http://catalog.example:8080/", true, false},
      {"http://catalog.example:0/", true, false},
      {"http://catalog.example:65535/", true, false},
      {"http://catalog.example:65536/", false, false},
      {"http://catalog.example:000000080/", true, true},
      {"http://catalog.example:8o/", false, false},
      {"http://[::1]:8080/", true, false},
      {"http://пример.рф", true, true},
      // Only http and https have a default port of ours.
      {"ftp://catalog.example/", false, true},
      {"ftp://catalog.example:80/", false, false},
      {"ftp://catalog.example:21/", false, false},
      {"https:catalog.example", false, true},
      {"//catalog.example/", false, true},
      {"catalog.example", false, true},
      {"http://", false, true},
      {"http:///add.php", false, true},
      {"tarvik:start", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Url url(c.text);
    EXPECT_EQ(url.IsWeb(), c.web);
    EXPECT_EQ(url.HasDefaultPort(), c.defaultPort);
  }
}

TEST(Url, TheSameSiteWithOrWithoutALeadingWww) {
  const struct {
    const char* host;
    const char* site;
  } cases[] = {
      {"www.catalog.example", "catalog.example"},
      {"catalog.example", "catalog.example"},
      {"www.www.catalog.example", "www.catalog.example"},
      {"wwwcatalog.example", "wwwcatalog.example"},
      {"www2.catalog.example", "www2.catalog.example"},
      {"forum.www.example", "forum.www.example"},
      {"www.", ""},
      {"www", "www"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(Url::WithoutWww(c.host), c.site);
  }
  EXPECT_EQ(Url::WithoutWww(Url("HTTP://WWW.ПРИМЕР.РФ/").Host()), "xn--e1afmkfd.xn--p1ai");
}

TEST(Url, PercentDecodingKeepsWhatIsNotAnEscape) {
  const struct {
    const char* text;
    Url::Plus plus;
    const char* decoded;
  } cases[] = {
      {"%73ite.ru", Url::Plus::kKept, "site.ru"},
      {"a+b%2Bc", Url::Plus::kKept, "a+b+c"},
      {"a+b%2Bc", Url::Plus::kSpace, "a b+c"},
      {"100%", Url::Plus::kKept, "100%"},    // too short for an escape
      {"%4", Url::Plus::kKept, "%4"},        // one digit at the end
      {"%zz%41", Url::Plus::kKept, "%zzA"},  // not hex, then an escape
      {"%D0%BF", Url::Plus::kKept, "\xD0\xBF"},
      {"%2541", Url::Plus::kKept, "%41"},  // decoded once only
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Url::PercentDecoded(c.text, c.plus), c.decoded) << c.text;
  }
}

TEST(Url, ACopyKeepsItsParts) {
  std::optional<Url> copy;
  {
    const Url original(" http://user@catalog.example:81/add?x=1#f ");
    copy = original;
  }
  EXPECT_EQ(copy->Text(), "http://user@catalog.example:81/add?x=1#f");
  EXPECT_EQ(copy->UserInfo(), "user");
  EXPECT_EQ(copy->Host(), "catalog.example");
  EXPECT_EQ(copy->Port(), "81");
  EXPECT_EQ(copy->Path(), "/add");
  EXPECT_EQ(copy->Query(), "x=1");
  EXPECT_EQ(copy->Fragment(), "f");
}

}  // namespace
