#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

// Addresses as the look at a catalogue site handles them: links resolved against their page the
// way a browser resolves them, only http and https, sites and hosts compared the way a person
// would.
class PageAddress {
 public:
  // `reference` (an href as written) against the page's address, by the WHATWG URL rules of the
  // http(s) schemes: blanks at the ends and tabs and line breaks inside dropped, "\" read as "/",
  // the host after the last "@" of the authority, IDNA and the IPv4 number forms, "." and ".."
  // segments, the percent escapes a browser adds. The result is serialised without its user
  // information and fragment. Nothing when it is not an http(s) address or a browser would refuse
  // it, and for a host written with percent escapes (a browser decodes those; no honest link
  // needs them, and a decoded ":" or "/" would change where it leads).
  static std::optional<std::string> Resolve(const std::string& base, std::string_view reference);
  // An address written on its own (the catalogue's, the project's), the same way.
  static std::optional<std::string> Parse(std::string_view address);

  // The origin of an http(s) address (WebSite::Origin()): what robots.txt and the politeness
  // rules are kept for. Empty for anything else.
  static std::string Origin(std::string_view address);

  // WebSite::Key() of an http(s) address: two addresses with the same key are pages of one site.
  // Empty for what is not an http(s) address.
  static std::string SiteKey(std::string_view address);

  // "/path?query" of an address, as robots.txt rules are matched against it.
  static std::string PathAndQuery(std::string_view address);

  // The address of the site's home page: its origin and "/".
  static std::string Home(std::string_view address);

  // Percent escapes decoded (what is no escape stays as written).
  static std::string Unescape(std::string_view text);
};

}  // namespace tarvik
