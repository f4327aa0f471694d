// Which pages filling by itself may reach: the walk's site is read from the address box as the
// user or the catalogue wrote it, the pages' addresses come from WebKit, so both must reduce to
// the same host.
#include "formfill/FillScope.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tarvik::FillScope;

TEST(FillScope, TheSiteIsTheHostWithoutWwwInItsAsciiForm) {
  const struct {
    const char* uri;
    const char* site;
  } cases[] = {
      {"http://www.site.ru/add.php", "site.ru"},
      {"HTTPS://WWW.Site.RU/", "site.ru"},
      {"http://site.ru./", "site.ru"},
      {"http://user:secret@forum.site.ru:8080/x?y#z", "forum.site.ru"},
      {"http://пример.рф/", "xn--e1afmkfd.xn--p1ai"},
      {"http://www.ПРИМЕР.РФ/", "xn--e1afmkfd.xn--p1ai"},
      {"http://%73ite.ru/", "site.ru"},
      {"http://wwwsite.ru/", "wwwsite.ru"},
      // As the browser reads a catalogue's cell: blanks around it and line breaks inside dropped.
      {" http://site.ru/add\n", "site.ru"},
      {"http://si\nte.ru/", "site.ru"},
      // The host is after the last "@", where the browser goes.
      {"http://site.ru@other.example/", "other.example"},
      {"ftp://site.ru/", ""},
      {"javascript:alert(1)", ""},
      {"tarvik:start", ""},
      {"site.ru", ""},
      {"http:///add.php", ""},
      {"http://site.ru:8o/", ""},
      {"http://site.ru:99999/", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(FillScope::SiteOf(c.uri), c.site);
  }
}

TEST(FillScope, OnTheSiteAndItsSubdomainsOnly) {
  const struct {
    const char* walked;  // the address the walk opened
    const char* page;    // as WebKit reports it
    bool on;
  } cases[] = {
      {"http://site.ru/add.php", "http://site.ru/thanks.php", true},
      {"http://site.ru/", "https://www.site.ru/", true},
      {"http://www.site.ru/", "http://forum.site.ru/register", true},
      {"http://site.ru:8080/", "http://site.ru:9090/", true},
      {"http://пример.рф/", "http://xn--e1afmkfd.xn--p1ai/add", true},
      {"http://[::1]:8080/", "http://[::1]:9090/", true},
      {"http://site.ru/", "http://evilsite.ru/", false},
      {"http://site.ru/", "http://site.ru.other.example/", false},
      {"http://forum.site.ru/", "http://site.ru/", false},
      {"http://site.ru/", "ftp://site.ru/", false},
      {"http://site.ru/", "about:blank", false},
      {"site.ru", "http://site.ru/", false},
      {"", "http://site.ru/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.walked) + " then " + c.page);
    EXPECT_EQ(FillScope::OnSite(FillScope::SiteOf(c.walked), c.page), c.on);
  }
}

TEST(FillScope, OnlyWebPagesWithAHost) {
  const struct {
    const char* uri;
    bool web;
  } cases[] = {
      {"http://site.ru/", true},
      {"HTTPS://site.ru", true},
      {"http://127.0.0.1:8080/form", true},
      {"about:blank", false},
      {"tarvik:start", false},
      {"data:text/html,<form></form>", false},
      {"file:///home/user/form.html", false},
      {"http:///form", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(FillScope::IsWebPage(c.uri), c.web);
  }
}

}  // namespace
