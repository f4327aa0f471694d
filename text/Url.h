#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

// An address split as the browser's URL parser splits it, for the program's own decisions about
// it (which addresses load, when two are the same site, which pages are filled by themselves):
// all of them must read an address the way WebKit will, or a check can be walked around.
//
// Before anything else the blanks a URL parser drops are dropped: C0 controls and spaces at
// either end, tabs and line breaks anywhere. The scheme is then the letters, digits, "+", "-"
// and "." before the first ":", beginning with a letter; an authority follows only "//". In an
// http: or https: address a "\" before the query is a "/", as the browser reads it. Parsing
// never fails: what the text lacks stays empty.
class Url {
 public:
  explicit Url(std::string_view text);

  // The text as the parts are read from it: without the dropped blanks, a web address's "\"
  // read as "/".
  const std::string& Text() const { return text_; }
  // Lower case; empty when the text has none.
  const std::string& Scheme() const { return scheme_; }
  // Whether "//" (and so user info, host and port) came after the scheme.
  bool HasAuthority() const { return hasAuthority_; }
  // Before the last "@" of the authority, as written.
  std::optional<std::string_view> UserInfo() const { return Get(userInfo_); }
  // Lower case and in its ASCII form ("пример.рф" gives "xn--e1afmkfd.xn--p1ai"), percent escapes
  // decoded; an IPv6 literal keeps its brackets. Of a host IDNA refuses only A to Z are lowered.
  const std::string& Host() const { return host_; }
  // As written, without its ":"; empty when there is none.
  std::string_view Port() const { return Get(port_).value_or(std::string_view()); }
  // Up to "?" or "#"; without "//" all that follows the scheme ("about:blank" gives "blank").
  std::string_view Path() const { return Get(path_).value_or(std::string_view()); }
  // Without its "?" and "#".
  std::optional<std::string_view> Query() const { return Get(query_); }
  std::optional<std::string_view> Fragment() const { return Get(fragment_); }

  // An http: or https: address with a host and a port WebKit accepts (digits up to 65535).
  bool IsWeb() const;
  // No port, an empty one, or the scheme's default one (80 for http, 443 for https), leading
  // zeros aside.
  bool HasDefaultPort() const;

  // "%73ite.ru" is "site.ru"; a "%" without two hex digits stays as it is. A query's values
  // (a sent form's) also read "+" as a space.
  enum class Plus { kKept, kSpace };
  static std::string PercentDecoded(std::string_view text, Plus plus = Plus::kKept);

  // A host's ASCII form by IDNA, as the URL standard's "domain to ASCII" makes it (hyphens and
  // label lengths not checked); nothing when IDNA refuses it.
  static std::optional<std::string> DomainToAscii(std::string_view utf8);

  // A port as written without its leading zeros ("080" gives "80", "000" gives "0"): the number
  // the browser connects to.
  static std::string_view PortDigits(std::string_view port);

  // A site is the same with or without a leading "www." (of a host as Host() gives it).
  static std::string_view WithoutWww(std::string_view host);

 private:
  struct Part {
    std::size_t at = std::string::npos;  // npos when absent
    std::size_t size = 0;
  };
  std::optional<std::string_view> Get(Part part) const;

  std::string text_;  // the text with the dropped blanks gone; the parts point into it
  std::string scheme_;
  std::string host_;
  bool hasAuthority_ = false;
  Part userInfo_, port_, path_, query_, fragment_;
};

}  // namespace tarvik
