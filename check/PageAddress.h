#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

// Addresses as the look at a catalogue site handles them: links resolved against their page,
// only http and https, sites and hosts compared the way a person would.
class PageAddress {
 public:
  // `reference` (an href as written) against the page's address, without its fragment; nothing
  // when the result is not an http(s) address with a host.
  static std::optional<std::string> Resolve(const std::string& base, std::string_view reference);

  // "scheme://host:port" of an http(s) address (the default port written out): what robots.txt
  // and the politeness rules are kept for. Empty for anything else.
  static std::string Origin(std::string_view address);

  // The host without a leading "www." and the port: two addresses with the same key are pages of
  // one site. Empty for what is not an http(s) address.
  static std::string SiteKey(std::string_view address);

  // "/path?query" of an address, as robots.txt rules are matched against it.
  static std::string PathAndQuery(std::string_view address);

  // The address of the site's home page: its origin and "/".
  static std::string Home(std::string_view address);

  // Percent escapes decoded (what is no escape stays as written).
  static std::string Unescape(std::string_view text);
};

}  // namespace tarvik
