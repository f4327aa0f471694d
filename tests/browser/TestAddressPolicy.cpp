/*
 * Checks AddressPolicy against a table of addresses, each asked three ways: with no source, from
 * the program and from a page. It also checks that RefusalText names the refused address on one
 * short line of whole UTF-8 characters.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "browser/AddressPolicy.h"

namespace tarvik {
namespace {

// The table shows that schemes match in any letter case and leading spaces are skipped. Spaces or
// control characters before or inside a refused scheme do not get it through. The program's own
// "tarvik:" pages open only for the program, and only the exact pages about:blank and about:srcdoc
// open only for a page, so "about:blank#top" is refused.
TEST(AddressPolicy, OnlyWebAddressesAndTheProgramsOwnPagesLoad) {
  struct Case {
    const char* uri;
    bool fromProgram;  // may the program load it
    bool fromPage;     // may a page navigate to it
  } cases[] = {
      {"http://catalog.example/add.php", true, true},
      {"https://catalog.example/", true, true},
      {"HTTP://CATALOG.EXAMPLE/", true, true},
      {"HtTpS://catalog.example/", true, true},
      {"https:catalog.example", true, true},
      {"  http://catalog.example/", true, true},
      {"tarvik:start", true, false},
      {"TARVIK:tip/3", true, false},
      {"javascript:alert(document.forms[0].password.value)", false, false},
      {"JavaScript:void(0)", false, false},
      {" javascript:alert(1)", false, false},
      {"\tjava\nscr\ript:alert(1)", false, false},
      {"\x01javascript:alert(1)", false, false},
      {"file:///etc/passwd", false, false},
      {"data:text/html,<script>alert(1)</script>", false, false},
      {"ftp://files.example/", false, false},
      {"about:blank", false, true},
      {"ABOUT:Blank", false, true},
      {"about:srcdoc", false, true},
      {"about:blank#top", false, false},
      {"about:config", false, false},
      {"about:", false, false},
      {"blob:http://catalog.example/1", false, false},
      {"view-source:http://catalog.example/", false, false},
      {"unknown-scheme:thing", false, false},
      {"httpx://catalog.example/", false, false},
      {"http+x://catalog.example/", false, false},
      {"catalog.example/add.php", false, false},
      {"www.catalog.example", false, false},
      {"//catalog.example/", false, false},
      {"1http://catalog.example/", false, false},
      {"", false, false},
      {" ", false, false},
      {":", false, false},
  };
  // SCOPED_TRACE puts the address into any failure message, since one test runs every case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    // Asking with no source must give the same answer as asking for NavigationSource::Program.
    EXPECT_EQ(AddressPolicy::IsLoadableAddress(c.uri), c.fromProgram);
    EXPECT_EQ(AddressPolicy::IsLoadableAddress(c.uri, NavigationSource::Program), c.fromProgram);
    EXPECT_EQ(AddressPolicy::IsLoadableAddress(c.uri, NavigationSource::Page), c.fromPage);
  }
}

TEST(AddressPolicy, RefusalNamesTheAddress) {
  EXPECT_EQ(AddressPolicy::RefusalText("javascript:alert(1)"),
            "Адрес «javascript:alert(1)» не открыт: открываются только адреса http:// и https://.");
  // Line breaks would split the one-line status bar; a long script is cut after its start.
  EXPECT_EQ(AddressPolicy::RefusalText("javascript:a\nb"),
            "Адрес «javascript:a b» не открыт: открываются только адреса http:// и https://.");
  // With 300 characters of script, the text must keep the start, add "…" before the closing quote
  // and stay under 250 bytes.
  const std::string longScript = "javascript:" + std::string(300, 'x');
  const std::string text = AddressPolicy::RefusalText(longScript);
  EXPECT_NE(text.find("«javascript:xxx"), std::string::npos);
  EXPECT_NE(text.find("…»"), std::string::npos);
  EXPECT_LT(text.size(), 250u);
  // Cut between characters, never inside one.
  std::string cyrillic = "file:///";
  // Each "ф" takes two bytes in UTF-8, so the 408-byte address can only be cut cleanly at even
  // offsets after the prefix. g_utf8_validate fails if a cut split a character.
  for (int i = 0; i < 200; ++i) cyrillic += "ф";
  EXPECT_TRUE(g_utf8_validate(AddressPolicy::RefusalText(cyrillic).c_str(), -1, nullptr));
}

}  // namespace
}  // namespace tarvik
