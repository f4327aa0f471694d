#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// When two addresses name the same site. Registering twice in one catalogue can get a site
// banned there, so the comparison forgives what a person would not call a different address.
class SiteAddress {
 public:
  // The key two addresses share when they are the same site: the host and port as WebSite::Key()
  // reads them (letter case, a leading "www.", a trailing dot, a default or zero-padded port, an
  // IDN host in its Unicode or its "xn--" form, an IPv4 address in another number form make no
  // difference), http against https, a trailing slash and a user name before "@" make none
  // either; the path and the query do; the fragment does not. A text without a scheme is read as
  // http. Empty when the text names no host (an empty cell, the entry box's "http://www.").
  static std::string Key(std::string_view utf8);

  // Whether the text is an http: or https: address with a host, as a list to import must hold.
  static bool IsWebAddress(std::string_view utf8);

  // Key() of a text for which IsWebAddress() holds, or empty when it does not: one reading of
  // the address for both, as a list of a million lines wants.
  static std::string WebAddressKey(std::string_view utf8);

  // Key() and WebAddressKey() into `key`, whose room is reused: a list of a million lines asks
  // for a key a line.
  static void Key(std::string_view utf8, std::string& key);
  static void WebAddressKey(std::string_view utf8, std::string& key);

  // Key() of an address cell as the catalogue holds it (Windows-1251 bytes), into `key`.
  static void CellKey(std::string_view cell, std::string& key);
};

}  // namespace tarvik
