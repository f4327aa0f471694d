#include "check/PageAddress.h"

#include "text/TextRules.h"
#include "text/Url.h"
#include "text/WebSite.h"

namespace tarvik {

namespace {

// An http(s) address as the WHATWG parser leaves it, ready to be written out.
struct Parts {
  std::string scheme;  // "http" or "https"
  std::string host;    // serialised: lower case ASCII, an IPv4 address dotted, IPv6 in brackets
  std::string port;    // without leading zeros; empty for the scheme's own
  std::string path;    // "/" and a segment for each segment: "/a/b", "/" for the one empty one
  std::optional<std::string> query;
};

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSlash(char c) { return c == '/' || c == '\\'; }

// The percent-encode sets of the URL standard, over UTF-8 bytes.
bool InControlSet(unsigned char c) { return c < 0x20 || c > 0x7e; }
bool InQuerySet(unsigned char c) {
  return InControlSet(c) || c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' || c == '\'';
}
bool InPathSet(unsigned char c) {
  return (InQuerySet(c) && c != '\'') || c == '?' || c == '^' || c == '`' || c == '{' || c == '}';
}

template <typename InSet>
void AppendEncoded(std::string& out, std::string_view text, InSet inSet) {
  static const char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (inSet(byte)) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
}

bool EqualsLower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

bool SingleDot(std::string_view segment) { return segment == "." || EqualsLower(segment, "%2e"); }
bool DoubleDot(std::string_view segment) {
  return segment == ".." || EqualsLower(segment, ".%2e") || EqualsLower(segment, "%2e.") ||
         EqualsLower(segment, "%2e%2e");
}

// The characters no domain may hold once it is in its ASCII form.
bool ForbiddenInDomain(unsigned char c) {
  return c <= 0x20 || c == 0x7f ||
         std::string_view("#%/:<>?@[\\]^|").find(static_cast<char>(c)) != std::string_view::npos;
}

std::optional<std::string> HostOf(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text.front() == '[') {
    if (text.size() < 2 || text.back() != ']') return std::nullopt;
    return WebSite::Ipv6(text.substr(1, text.size() - 2));
  }
  if (text.find('%') != std::string_view::npos) return std::nullopt;
  bool ascii = true;
  for (const char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  std::string host;
  const std::string lower = TextRules::AsciiLower(text);
  if (ascii && lower.compare(0, 4, "xn--") != 0 && lower.find(".xn--") == std::string::npos) {
    // An ASCII host without punycode labels: what IDNA makes of it is the lower case.
    host = lower;
  } else {
    auto converted = Url::DomainToAscii(text);
    if (!converted) return std::nullopt;
    host = std::move(*converted);
  }
  if (host.empty()) return std::nullopt;
  for (const char c : host)
    if (ForbiddenInDomain(static_cast<unsigned char>(c))) return std::nullopt;
  if (WebSite::EndsInNumber(host)) return WebSite::Ipv4(host);
  return host;
}

// The query of `text` when it begins with "?"; a fragment is dropped.
void ParseQuery(std::string_view text, Parts& parts) {
  if (text.empty() || text[0] != '?') return;
  const std::size_t hash = text.find('#');
  std::string query;
  AppendEncoded(query, text.substr(1, hash == std::string_view::npos ? hash : hash - 1),
                InQuerySet);
  parts.query = std::move(query);
}

// The path from `text` on (after the host, or a path of its own) onto `parts`, then its query.
void ParsePath(std::string_view text, Parts& parts) {
  std::size_t at = 0;
  if (!text.empty() && IsSlash(text[0])) at = 1;
  while (true) {
    std::size_t end = at;
    while (end < text.size() && !IsSlash(text[end]) && text[end] != '?' && text[end] != '#') ++end;
    const std::string_view segment = text.substr(at, end - at);
    const bool slash = end < text.size() && IsSlash(text[end]);
    if (DoubleDot(segment)) {
      const std::size_t last = parts.path.rfind('/');
      if (last != std::string::npos) parts.path.erase(last);
      if (!slash) parts.path += '/';
    } else if (SingleDot(segment)) {
      if (!slash) parts.path += '/';
    } else {
      parts.path += '/';
      AppendEncoded(parts.path, segment, InPathSet);
    }
    if (!slash) {
      at = end;
      break;
    }
    at = end + 1;
  }
  ParseQuery(text.substr(at), parts);
}

// The authority at the start of `text` (its slashes already passed), then the path.
bool ParseAuthority(std::string_view text, Parts& parts) {
  std::size_t end = 0;
  while (end < text.size() && !IsSlash(text[end]) && text[end] != '?' && text[end] != '#') ++end;
  std::string_view authority = text.substr(0, end);
  // What is before the last "@" is a user name and a password, never the host.
  const std::size_t atSign = authority.rfind('@');
  if (atSign != std::string_view::npos) authority.remove_prefix(atSign + 1);
  std::size_t colon = std::string_view::npos;
  bool inBrackets = false;
  for (std::size_t i = 0; i < authority.size() && colon == std::string_view::npos; ++i) {
    if (authority[i] == '[') inBrackets = true;
    if (authority[i] == ']') inBrackets = false;
    if (authority[i] == ':' && !inBrackets) colon = i;
  }
  const auto host = HostOf(authority.substr(0, colon));
  if (!host) return false;
  parts.host = *host;
  if (colon != std::string_view::npos) {
    std::string_view port = authority.substr(colon + 1);
    for (const char c : port)
      if (!IsDigit(c)) return false;
    port = Url::PortDigits(port);
    if (port.size() > 5 || (!port.empty() && std::stoi(std::string(port)) > 65535)) return false;
    const std::string_view own = parts.scheme == "https" ? "443" : "80";
    if (port != own) parts.port = port;
  }
  ParsePath(text.substr(end), parts);
  return true;
}

std::optional<Parts> ParseParts(std::string_view input, const Parts* base) {
  std::size_t begin = 0, end = input.size();
  while (begin < end && static_cast<unsigned char>(input[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(input[end - 1]) <= 0x20) --end;
  std::string text;
  text.reserve(end - begin);
  for (std::size_t i = begin; i < end; ++i)
    if (input[i] != '\t' && input[i] != '\n' && input[i] != '\r') text += input[i];
  const std::string_view t = text;

  Parts parts;
  std::size_t rest = 0;
  bool schemed = false;
  if (!t.empty() && IsAlpha(t[0])) {
    std::size_t colon = 1;
    while (colon < t.size() && (IsAlpha(t[colon]) || IsDigit(t[colon]) || t[colon] == '+' ||
                                t[colon] == '-' || t[colon] == '.'))
      ++colon;
    if (colon < t.size() && t[colon] == ':') {
      parts.scheme = TextRules::AsciiLower(t.substr(0, colon));
      if (parts.scheme != "http" && parts.scheme != "https") return std::nullopt;
      rest = colon + 1;
      schemed = true;
    }
  }
  if (schemed && !(base && base->scheme == parts.scheme && t.compare(rest, 2, "//") != 0)) {
    // "http:" then any slashes and backslashes, then the authority; of the base's own scheme
    // without "//" it is a reference relative to the base (below).
    while (rest < t.size() && IsSlash(t[rest])) ++rest;
    if (!ParseAuthority(t.substr(rest), parts)) return std::nullopt;
    return parts;
  }
  if (!base) return std::nullopt;
  parts.scheme = base->scheme;
  const std::string_view r = t.substr(rest);
  if (r.size() >= 2 && IsSlash(r[0]) && IsSlash(r[1])) {
    std::size_t at = 0;
    while (at < r.size() && IsSlash(r[at])) ++at;
    if (!ParseAuthority(r.substr(at), parts)) return std::nullopt;
    return parts;
  }
  parts.host = base->host;
  parts.port = base->port;
  if (r.empty() || r[0] == '#') {
    parts.path = base->path;
    parts.query = base->query;
  } else if (r[0] == '?') {
    parts.path = base->path;
    ParseQuery(r, parts);
  } else if (IsSlash(r[0])) {
    ParsePath(r, parts);
  } else {
    parts.path = base->path;
    const std::size_t last = parts.path.rfind('/');
    if (last != std::string::npos) parts.path.erase(last);
    ParsePath(r, parts);
  }
  return parts;
}

std::string Serialised(const Parts& parts) {
  std::string out = parts.scheme + "://" + parts.host;
  if (!parts.port.empty()) out += ":" + parts.port;
  out += parts.path.empty() ? "/" : parts.path;
  if (parts.query) out += "?" + *parts.query;
  return out;
}

}  // namespace

std::optional<std::string> PageAddress::Resolve(const std::string& base,
                                                std::string_view reference) {
  // A page's links are resolved against the same base one after another: it is parsed once.
  thread_local std::string lastBase;
  thread_local std::optional<Parts> lastParts;
  if (base != lastBase || !lastParts) {
    lastParts = ParseParts(base, nullptr);
    lastBase = base;
  }
  if (!lastParts) return std::nullopt;
  const auto parts = ParseParts(reference, &*lastParts);
  if (!parts) return std::nullopt;
  return Serialised(*parts);
}

std::optional<std::string> PageAddress::Parse(std::string_view address) {
  const auto parts = ParseParts(address, nullptr);
  if (!parts) return std::nullopt;
  return Serialised(*parts);
}

std::string PageAddress::Origin(std::string_view address) { return WebSite(address).Origin(); }

std::string PageAddress::SiteKey(std::string_view address) {
  const WebSite site(address);
  return site.IsWeb() ? site.Key() : std::string();
}

std::string PageAddress::PathAndQuery(std::string_view address) {
  const Url url(address);
  std::string path(url.Path());
  if (path.empty()) path = "/";
  if (const auto query = url.Query()) path += "?" + std::string(*query);
  return path;
}

std::string PageAddress::Home(std::string_view address) {
  const std::string origin = Origin(address);
  return origin.empty() ? origin : origin + "/";
}

std::string PageAddress::Unescape(std::string_view text) {
  return Url::PercentDecoded(text, Url::Plus::kSpace);
}

}  // namespace tarvik
