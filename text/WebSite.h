#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/Url.h"

namespace tarvik {

// Which site an address belongs to, decided in one place for the catalogue's duplicates, the
// check's links to the project and the pages form filling may reach: they must agree, or an
// address counts as one site in one part and as another in the next.
//
// The host is Url's (lower case, ASCII form, percent escapes decoded), then made the one name a
// browser would reach: trailing dots dropped ("site.ru." is "site.ru"), the IPv4 number forms
// written dotted ("127.1" is "127.0.0.1"), an IPv6 literal in its short form.
class WebSite {
 public:
  explicit WebSite(const Url& url);
  explicit WebSite(std::string_view address) : WebSite(Url(address)) {}

  // An http: or https: address with a host and a port WebKit accepts (Url::IsWeb()).
  bool IsWeb() const { return web_; }
  const std::string& Scheme() const { return scheme_; }
  const std::string& Host() const { return host_; }
  // Without leading zeros; empty for the scheme's default port (":080" on http is no port).
  const std::string& Port() const { return port_; }

  // "scheme://host" and ":port" when it is not the default one, as the URL standard writes an
  // origin. Empty for what is not a web address.
  std::string Origin() const;

  // The host without a leading "www.": the same site with or without it.
  std::string_view SiteHost() const;
  // SiteHost() and ":port" when it is not the default: two addresses with the same key are pages
  // of one site, over http or https. Empty when the address has no host.
  std::string Key() const;

  // The name the host's owner registered, by the public suffix list ("forum.site.co.uk" gives
  // "site.co.uk"); for an IP address, a single label ("localhost") or a public suffix itself
  // ("co.uk"), which nobody registers, the host. Empty when the address has no host.
  //
  // Not part of Key(): keeping "www." on a host whose rest is a public suffix would cost a
  // lookup for every address of a catalogue at its load, for a name no catalogue holds.
  std::string RegistrableDomain() const;

  // The host a browser reaches for `host` as Url gives it (see above).
  static std::string CanonicalHost(std::string_view host);
  // Whether the host's last label is a number, so that it must be an IPv4 address.
  static bool EndsInNumber(std::string_view host);
  // An IPv4 address in any of the URL standard's number forms, dotted; nothing for none.
  static std::optional<std::string> Ipv4(std::string_view host);
  // An IPv6 address (without its brackets) in its short form, in brackets; nothing for none.
  static std::optional<std::string> Ipv6(std::string_view inner);

 private:
  bool web_ = false;
  std::string scheme_;
  std::string host_;
  std::string port_;
  std::size_t wwwLength_ = 0;  // of the "www." that SiteHost() leaves out
};

}  // namespace tarvik
