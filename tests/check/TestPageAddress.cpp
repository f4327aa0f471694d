// Links resolved as a browser resolves them (the WHATWG URL rules for http and https): a link
// counts for the host a person clicking it would reach, and for no other.
#include "check/PageAddress.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(PageAddressTest, ALinkResolvesWhereABrowserWouldGo) {
  const std::string base = "http://cat.test/dir/page?x=1#top";
  struct Case {
    const char* href;
    const char* resolved;  // nullptr: no http(s) address a browser opens
  };
  const Case cases[] = {
      // Relative references, dot segments written plainly or escaped.
      {"/a/b", "http://cat.test/a/b"},
      {"c", "http://cat.test/dir/c"},
      {"../c", "http://cat.test/c"},
      {"./c/./d/../e", "http://cat.test/dir/c/e"},
      {"%2e%2E/c", "http://cat.test/c"},
      {"?y=2", "http://cat.test/dir/page?y=2"},
      {"#frag", "http://cat.test/dir/page?x=1"},
      {"", "http://cat.test/dir/page?x=1"},
      {"//other.test/x", "http://other.test/x"},
      // "\" is "/" in http(s): the host ends at it, and what came before "@" is no host.
      {"\\\\other.test\\x", "http://other.test/x"},
      {"http://127.0.0.9\\@tarvik.example/", "http://127.0.0.9/@tarvik.example/"},
      {"http:\\\\tarvik.example\\a", "http://tarvik.example/a"},
      {"http://a@b@tarvik.example/", "http://tarvik.example/"},
      {"HTTP://User:Pass@WWW.Tarvik.Example:80/A", "http://www.tarvik.example/A"},
      // Another scheme than the page's needs no slashes; the page's own without them is a path.
      {"https:tarvik.example/a", "https://tarvik.example/a"},
      {"http:tarvik.example/a", "http://cat.test/dir/tarvik.example/a"},
      // Tabs and line breaks anywhere, blanks and controls at the ends, are dropped.
      {" \t h\tttp://tar\nvik.exa\rmple/a\tb \x01", "http://tarvik.example/ab"},
      // Ports: the scheme's own is no port.
      {"http://tarvik.example:0080/", "http://tarvik.example/"},
      {"https://tarvik.example:443/", "https://tarvik.example/"},
      {"http://tarvik.example:8090", "http://tarvik.example:8090/"},
      {"http://tarvik.example:/", "http://tarvik.example/"},
      // Hosts: IDNA, the number forms of IPv4, IPv6.
      {"http://пример.рф/путь", "http://xn--e1afmkfd.xn--p1ai/%D0%BF%D1%83%D1%82%D1%8C"},
      {"http://0x7f.1/", "http://127.0.0.1/"},
      {"http://2130706441/", "http://127.0.0.9/"},
      {"http://0177.0.0.1./", "http://127.0.0.1/"},
      {"http://[0:0::1]:8080/", "http://[::1]:8080/"},
      // What a browser escapes in a path and a query.
      {"/a b\"<>`{}", "http://cat.test/a%20b%22%3C%3E%60%7B%7D"},
      {"?q=a b'\"", "http://cat.test/dir/page?q=a%20b%27%22"},
      // Refused.
      {"http://tarvik.example%3A8090/", nullptr},
      {"http://%74arvik.example/", nullptr},
      {"http://tarvik.example:8o/", nullptr},
      {"http://tarvik.example:65536/", nullptr},
      {"http://tar vik.example/", nullptr},
      {"http://tarvik|example/", nullptr},
      {"http://1.2.3.4.5/", nullptr},
      {"http://256.0.0.1/", nullptr},
      {"http://cat.123/", nullptr},
      {"http://@/", nullptr},
      {"http:///", nullptr},
      {"http://[::1/", nullptr},
      {"javascript:alert(1)", nullptr},
      {"mailto:owner@tarvik.example", nullptr},
      {"ftp://tarvik.example/", nullptr},
      {"data:text/html,<a>", nullptr},
  };
  for (const Case& c : cases) {
    const auto resolved = PageAddress::Resolve(base, c.href);
    if (c.resolved)
      EXPECT_EQ(resolved.value_or("(refused)"), c.resolved) << c.href;
    else
      EXPECT_FALSE(resolved) << c.href << " -> " << *resolved;
  }
}

TEST(PageAddressTest, AnAddressOnItsOwnAndTheKeysOfSitesAndOrigins) {
  EXPECT_EQ(PageAddress::Parse("HTTP://Cat.Test").value_or(""), "http://cat.test/");
  EXPECT_FALSE(PageAddress::Parse("cat.test/add"));  // no scheme, no page to be relative to
  // One site over http and https, with or without "www."; another port is another site.
  EXPECT_EQ(PageAddress::SiteKey("http://www.cat.test/a"),
            PageAddress::SiteKey("https://cat.test/"));
  EXPECT_NE(PageAddress::SiteKey("http://cat.test:8080/"),
            PageAddress::SiteKey("http://cat.test/"));
  EXPECT_EQ(PageAddress::Origin("http://cat.test:080/a"), "http://cat.test");
  EXPECT_EQ(PageAddress::Origin("http://Cat.Test.:8080/"), "http://cat.test:8080");
  EXPECT_EQ(PageAddress::SiteKey("http://cat.test./"), PageAddress::SiteKey("http://cat.test/"));
  EXPECT_NE(PageAddress::Origin("https://cat.test/"), PageAddress::Origin("http://cat.test/"));
}

}  // namespace
}  // namespace tarvik
