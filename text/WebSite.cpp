#include "text/WebSite.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "text/GlibPtr.h"
#include "text/PublicSuffixList.h"
#include "text/TextRules.h"

namespace tarvik {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A part of an IPv4 address: decimal, "0x" hexadecimal or "0" octal; nothing when it is none.
std::optional<std::uint64_t> Ipv4Number(std::string_view part) {
  // The radix comes from the prefix: "0x7f" is 127, "017" is 15, and "08" fails because 8 is no
  // octal digit. "0x" alone leaves no digits and gives 0.
  if (part.empty()) return std::nullopt;
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    radix = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    radix = 8;
    part.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (const char c : part) {
    const int digit = TextRules::HexValue(c);
    if (digit < 0 || digit >= radix) return std::nullopt;
    // Anything past 2^32 fails below in any place; the cap keeps the sum from wrapping.
    value = std::min<std::uint64_t>(
        value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit),
        std::uint64_t{1} << 40);
  }
  return value;
}

bool IsIpAddress(std::string_view host) {
  // True for a bracketed host, or for one ending in a number even when Ipv4 refused it.
  return (!host.empty() && host.front() == '[') || (WebSite::EndsInNumber(host));
}

}  // namespace

WebSite::WebSite(const Url& url) : scheme_(url.Scheme()) {
  web_ = url.IsWeb();
  if (!url.HasAuthority() || url.Host().empty()) return;
  host_ = CanonicalHost(url.Host());
  // Taken from the host as written: "www." alone is the entry box's start, no site at all.
  if (Url::WithoutWww(url.Host()).size() != url.Host().size()) wwwLength_ = 4;
  // ":0443" on https is the default port and leaves port_ empty; ":08080" on http gives "8080".
  if (!url.HasDefaultPort()) port_ = std::string(Url::PortDigits(url.Port()));
}

std::string WebSite::Origin() const {
  if (!web_) return {};
  std::string origin = scheme_ + "://" + host_;
  if (!port_.empty()) origin += ":" + port_;
  return origin;
}

std::string_view WebSite::SiteHost() const {
  return std::string_view(host_).substr(std::min(wwwLength_, host_.size()));
}

std::string WebSite::Key() const {
  std::string key(SiteHost());
  if (key.empty()) return key;
  if (!port_.empty()) key += ":" + port_;
  return key;
}

std::string WebSite::RegistrableDomain() const {
  // IP hosts skip the lookup, and an empty answer from the list falls back to the host.
  if (host_.empty() || IsIpAddress(host_)) return host_;
  std::string domain = PublicSuffixList::System().RegistrableDomain(host_);
  return domain.empty() ? host_ : domain;
}

std::string WebSite::CanonicalHost(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    const auto six = Ipv6(host.substr(1, host.size() - 2));
    return six ? *six : std::string(host);
  }
  while (!host.empty() && host.back() == '.') host.remove_suffix(1);
  if (EndsInNumber(host)) {
    if (auto four = Ipv4(host)) return *four;
  }
  return std::string(host);
}

bool WebSite::EndsInNumber(std::string_view host) {
  // One trailing dot is dropped first, so "1.2.3.4." still ends in "4". A last label of "0x" with
  // no digits counts as a number.
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  const std::size_t dot = host.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? host : host.substr(dot + 1);
  if (last.empty()) return false;
  bool digits = true;
  for (const char c : last) digits = digits && IsDigit(c);
  if (digits) return true;
  if (last.size() < 2 || last[0] != '0' || (last[1] != 'x' && last[1] != 'X')) return false;
  for (const char c : last.substr(2))
    if (TextRules::HexValue(c) < 0) return false;
  return true;
}

std::optional<std::string> WebSite::Ipv4(std::string_view host) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t dot = host.find('.', at);
    parts.push_back(
        host.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at));
    if (dot == std::string_view::npos) break;
    at = dot + 1;
  }
  // Only one empty part at the end is dropped, as in "1.2.3.4."; an empty part anywhere else fails
  // in Ipv4Number.
  if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (const std::string_view part : parts) {
    const auto number = Ipv4Number(part);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return std::nullopt;
  const std::size_t n = numbers.size();
  // The last number fills the bytes the others leave. "127.1" has n = 2, so 1 must be below 2^24,
  // and the address is 127 << 24 plus 1, written 127.0.0.1.
  if (numbers.back() >= (std::uint64_t{1} << (8 * (5 - n)))) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < n; ++i) address += numbers[i] << (8 * (3 - i));
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
         std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

std::optional<std::string> WebSite::Ipv6(std::string_view inner) {
  // Only hex digits, ":" and "." reach GIO, so a zone suffix is refused here. An IPv4 text in
  // brackets parses, but it fails the family check below.
  for (const char c : inner)
    if (TextRules::HexValue(c) < 0 && c != ':' && c != '.') return std::nullopt;
  GObjectPtr<GInetAddress> address(g_inet_address_new_from_string(std::string(inner).c_str()));
  if (!address || g_inet_address_get_family(address.get()) != G_SOCKET_FAMILY_IPV6)
    return std::nullopt;
  GCharPtr text(g_inet_address_to_string(address.get()));
  return "[" + std::string(text.get()) + "]";
}

}  // namespace tarvik
