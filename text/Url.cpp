#include "text/Url.h"

#include <unicode/uidna.h>

#include <algorithm>
#include <memory>

#include "text/TextRules.h"

namespace tarvik {
namespace {

struct IdnaCloser {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// Opened once: the catalogue index keys every address of a catalogue at its load.
const UIDNA* Idna() {
  // Opened on the first call under the language's thread-safe static initialisation. From then on
  // every caller sees the same object, or the same null.
  static const std::unique_ptr<UIDNA, IdnaCloser> idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UIDNA, IdnaCloser> opened(uidna_openUTS46(
        UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE, &status));
    // A failed open keeps null, and every caller then falls back.
    if (U_FAILURE(status)) opened.reset();
    return opened;
  }();
  return idna.get();
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Most hosts are plain ASCII and only need their capitals lowered; the rest go through IDNA.
std::string AsciiHost(std::string_view host) {
  std::string decoded;
  // Escapes are decoded first, so escaped bytes are judged as the characters they stand for.
  if (host.find('%') != std::string_view::npos) {
    decoded = Url::PercentDecoded(host);
    host = decoded;
  }
  if (IsAscii(host)) return TextRules::AsciiLower(host);
  if (const UIDNA* idna = Idna()) {
    // Four bytes out per byte in, plus 64, is the room given. A longer result fails the status and
    // falls through to lowering.
    std::string out(host.size() * 4 + 64, '\0');
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t n =
        uidna_nameToASCII_UTF8(idna, host.data(), static_cast<int32_t>(host.size()), out.data(),
                               static_cast<int32_t>(out.size()), &info, &status);
    // Any IDNA error refuses the conversion, even when ICU still wrote output.
    if (U_SUCCESS(status) && info.errors == 0) {
      out.resize(static_cast<std::size_t>(n));
      return out;
    }
  }
  // Refused: such a host never loads, but it still matches itself.
  return TextRules::AsciiLower(host);
}

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsSchemeChar(char c) {
  return IsAsciiAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Where the first of `chars` is at or after `from`, or the end. find_first_of() would look each
// character up in `chars` with memchr: the catalogue index keys millions of addresses.
template <std::size_t N>
std::size_t FindAny(std::string_view text, std::size_t from, const char (&chars)[N]) {
  for (; from < text.size(); ++from) {
    // k + 1 < N skips the literal's closing NUL.
    for (std::size_t k = 0; k + 1 < N; ++k) {
      if (text[from] == chars[k]) return from;
    }
  }
  // Returning the size rather than npos lets callers use the result directly as an end offset.
  return text.size();
}

std::string_view DefaultPort(std::string_view scheme) {
  if (scheme == "http") return "80";
  if (scheme == "https") return "443";
  return {};
}

}  // namespace

std::string Url::PercentDecoded(std::string_view text, Plus plus) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // With Plus::kSpace, as in form data, '+' becomes a space; otherwise it is kept.
    if (text[i] == '+' && plus == Plus::kSpace) {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && TextRules::HexValue(text[i + 1]) >= 0 &&
               TextRules::HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(TextRules::HexValue(text[i + 1]) * 16 +
                               TextRules::HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

Url::Url(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
  text = text.substr(begin, end - begin);
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t drop = FindAny(text, from, "\t\n\r");
    text_.append(text, from, drop - from);
    from = drop + 1;
  }
  // t views text_. The backslash rewrite below changes text_ in place without changing its size,
  // so t stays valid and sees the change.
  const std::string_view t = text_;
  constexpr std::size_t npos = std::string_view::npos;

  std::size_t at = 0;
  if (!t.empty() && IsAsciiAlpha(t[0])) {
    // The scheme is a letter followed by letters, digits, '+', '-' or '.' and ended by ':'.
    // Without that colon no scheme is set and parsing starts at 0.
    std::size_t colon = 1;
    while (colon < t.size() && IsSchemeChar(t[colon])) ++colon;
    if (colon < t.size() && t[colon] == ':') {
      scheme_ = TextRules::AsciiLower(t.substr(0, colon));
      at = colon + 1;
    }
  }
  // In a web address the browser reads "\" as "/" up to the query: "http://site.ru\@evil.test/"
  // leads to site.ru, and "http:\\site.ru\add" to its page "/add".
  if (scheme_ == "http" || scheme_ == "https") {
    for (std::size_t i = at; i < text_.size() && text_[i] != '?' && text_[i] != '#'; ++i) {
      if (text_[i] == '\\') text_[i] = '/';
    }
  }

  if (t.compare(at, 2, "//") == 0) {
    hasAuthority_ = true;
    at += 2;
    const std::size_t authorityEnd = FindAny(t, at, "/?#");
    std::string_view hostPort = t.substr(at, authorityEnd - at);
    // The last '@' ends the user info, so any earlier '@' belongs to it: "a@b@host" gives the host
    // "host".
    const std::size_t atSign = hostPort.rfind('@');
    if (atSign != npos) {
      userInfo_ = {at, atSign};
      hostPort.remove_prefix(atSign + 1);
    }
    // Where the host begins in text_, whether or not user info was cut off.
    const std::size_t hostAt = authorityEnd - hostPort.size();
    // An IPv6 literal keeps its colons.
    const std::size_t bracket = hostPort.rfind(']');
    const std::size_t colon = hostPort.rfind(':');
    // A colon inside brackets is part of an IPv6 address; only one after the last ']' starts the
    // port: "[::1]:8080" gives "8080", and "[::1]" no port.
    if (colon != npos && (bracket == npos || colon > bracket)) {
      // An empty port, as in "host:", is still present with size 0.
      port_ = {hostAt + colon + 1, hostPort.size() - colon - 1};
      hostPort = hostPort.substr(0, colon);
    }
    host_ = AsciiHost(hostPort);
    at = authorityEnd;
  }

  // Without an authority the path starts right after the scheme's colon, as in "mailto:x".
  const std::size_t pathEnd = FindAny(t, at, "?#");
  path_ = {at, pathEnd - at};
  at = pathEnd;
  if (at < t.size() && t[at] == '?') {
    const std::size_t queryEnd = FindAny(t, at, "#");
    // The '?' and the '#' themselves are left out of the query and the fragment.
    query_ = {at + 1, queryEnd - at - 1};
    at = queryEnd;
  }
  if (at < t.size()) fragment_ = {at + 1, t.size() - at - 1};
}

std::optional<std::string_view> Url::Get(Part part) const {
  // A part never found keeps npos as its offset; a part found empty gives an empty view.
  if (part.at == std::string::npos) return std::nullopt;
  return std::string_view(text_).substr(part.at, part.size);
}

bool Url::IsWeb() const {
  if ((scheme_ != "http" && scheme_ != "https") || !hasAuthority_ || host_.empty()) return false;
  // Leading zeros go first, so "00080" counts as 80. More than five digits left is out of range
  // before the loop could overflow, and an empty port is 0.
  const std::string_view port = PortDigits(Port());
  if (port.size() > 5) return false;
  long value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= 65535;
}

bool Url::HasDefaultPort() const {
  const std::string_view port = PortDigits(Port());
  return port.empty() || port == DefaultPort(scheme_);
}

std::optional<std::string> Url::DomainToAscii(std::string_view utf8) {
  const UIDNA* idna = Idna();
  if (!idna) return std::nullopt;
  std::string out(utf8.size() * 4 + 64, '\0');
  UErrorCode status = U_ZERO_ERROR;
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  const int32_t n =
      uidna_nameToASCII_UTF8(idna, utf8.data(), static_cast<int32_t>(utf8.size()), out.data(),
                             static_cast<int32_t>(out.size()), &info, &status);
  // These length and hyphen rules are not enforced here, so names that break only them are still
  // converted.
  constexpr uint32_t kNotChecked = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                   UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                   UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
  // Unlike AsciiHost, a refusal gives nothing rather than a lowered copy.
  if (U_FAILURE(status) || (info.errors & ~kNotChecked) != 0) return std::nullopt;
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string_view Url::PortDigits(std::string_view port) {
  while (port.size() > 1 && port.front() == '0') port.remove_prefix(1);
  return port;
}

std::string_view Url::WithoutWww(std::string_view host) {
  // The match is case-sensitive, so it expects a host already lowered, as host_ is.
  if (host.compare(0, 4, "www.") == 0) host.remove_prefix(4);
  return host;
}

}  // namespace tarvik
