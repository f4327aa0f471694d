#include "catalogue/SiteAddress.h"

#include <unicode/uidna.h>

#include <memory>

namespace tarvik {
namespace {

struct IdnaCloser {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// Opened once: the index keys every address of a catalogue at its load.
const UIDNA* Idna() {
  static const std::unique_ptr<UIDNA, IdnaCloser> idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UIDNA, IdnaCloser> opened(uidna_openUTS46(
        UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE, &status));
    if (U_FAILURE(status)) opened.reset();
    return opened;
  }();
  return idna.get();
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The host in its ASCII form: "пример.рф" and "XN--E1AFMKFD.XN--P1AI" both give
// "xn--e1afmkfd.xn--p1ai". A host IDNA refuses is only lowercased, so it still matches itself.
std::string AsciiHost(std::string_view host) {
  if (IsAscii(host)) return AsciiLower(host);
  const UIDNA* idna = Idna();
  if (idna) {
    std::string out(host.size() * 4 + 64, '\0');
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t n =
        uidna_nameToASCII_UTF8(idna, host.data(), static_cast<int32_t>(host.size()), out.data(),
                               static_cast<int32_t>(out.size()), &info, &status);
    if (U_SUCCESS(status) && info.errors == 0) {
      out.resize(static_cast<size_t>(n));
      return out;
    }
  }
  return AsciiLower(host);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

struct Parts {
  std::string scheme;  // lowercase; "http" when the text had none
  bool hadScheme = false;
  std::string_view userInfo;
  std::string_view host;
  std::string_view port;
  std::string_view path;
  std::string_view query;  // without its "?"
};

bool IsSchemeChar(char c, bool first) {
  const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return alpha;
  return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

Parts Split(std::string_view text) {
  Parts parts;
  parts.scheme = "http";
  const size_t sep = text.find("://");
  if (sep != std::string_view::npos && sep > 0) {
    bool scheme = true;
    for (size_t i = 0; i < sep && scheme; ++i) scheme = IsSchemeChar(text[i], i == 0);
    if (scheme) {
      parts.scheme = AsciiLower(text.substr(0, sep));
      parts.hadScheme = true;
      text.remove_prefix(sep + 3);
    }
  }
  const size_t fragment = text.find('#');
  if (fragment != std::string_view::npos) text = text.substr(0, fragment);
  const size_t authorityEnd = text.find_first_of("/?");
  std::string_view authority = text.substr(0, authorityEnd);
  text.remove_prefix(authority.size());
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    parts.userInfo = authority.substr(0, at + 1);
    authority.remove_prefix(at + 1);
  }
  // An IPv6 literal keeps its colons.
  const size_t bracket = authority.rfind(']');
  const size_t colon = authority.rfind(':');
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    parts.port = authority.substr(colon + 1);
    authority = authority.substr(0, colon);
  }
  parts.host = authority;
  const size_t question = text.find('?');
  parts.path = text.substr(0, question);
  if (question != std::string_view::npos) parts.query = text.substr(question + 1);
  return parts;
}

bool IsWeb(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

}  // namespace

std::string SiteAddress::Key(std::string_view utf8) {
  const Parts parts = Split(Trim(utf8));
  std::string host = AsciiHost(parts.host);
  if (host.compare(0, 4, "www.") == 0) host.erase(0, 4);
  if (host.empty()) return {};

  std::string_view port = parts.port;
  while (port.size() > 1 && port.front() == '0') port.remove_prefix(1);
  const bool defaultPort = port.empty() || (parts.scheme == "http" && port == "80") ||
                           (parts.scheme == "https" && port == "443");

  std::string_view path = parts.path;
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);

  // http and https are one site, so their key has no scheme; any other scheme keeps its own.
  std::string key = IsWeb(parts.scheme) ? std::string() : parts.scheme + "://";
  key += parts.userInfo;
  key += host;
  if (!defaultPort) {
    key += ':';
    key += port;
  }
  key += path;
  if (!parts.query.empty()) {
    key += '?';
    key += parts.query;
  }
  return key;
}

bool SiteAddress::IsWebAddress(std::string_view utf8) {
  const std::string_view text = Trim(utf8);
  const Parts parts = Split(text);
  if (!parts.hadScheme || !IsWeb(parts.scheme) || parts.host.empty()) return false;
  for (char c : text) {
    if (static_cast<unsigned char>(c) <= ' ') return false;
  }
  for (char c : parts.port) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace tarvik
