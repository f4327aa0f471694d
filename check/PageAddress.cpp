#include "check/PageAddress.h"

#include <glib.h>

#include "text/GlibPtr.h"
#include "text/Url.h"

namespace tarvik {

namespace {

std::string PortOf(const Url& url) {
  if (!url.HasDefaultPort()) {
    const std::string_view port = url.Port();
    const std::size_t digit = port.find_first_not_of('0');
    return digit == std::string_view::npos ? "0" : std::string(port.substr(digit));
  }
  return url.Scheme() == "https" ? "443" : "80";
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> PageAddress::Resolve(const std::string& base,
                                                std::string_view reference) {
  const Url written(reference);
  std::string text = written.Text();
  if (text.empty()) return std::nullopt;
  GError* error = nullptr;
  GCharPtr resolved(g_uri_resolve_relative(
      base.c_str(), text.c_str(),
      static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_PARSE_RELAXED), &error));
  GErrorPtr owned(error);
  if (!resolved) return std::nullopt;
  std::string address(resolved.get());
  const std::size_t hash = address.find('#');
  if (hash != std::string::npos) address.erase(hash);
  if (!Url(address).IsWeb()) return std::nullopt;
  return address;
}

std::string PageAddress::Origin(std::string_view address) {
  const Url url(address);
  if (!url.IsWeb()) return {};
  return url.Scheme() + "://" + url.Host() + ":" + PortOf(url);
}

std::string PageAddress::SiteKey(std::string_view address) {
  const Url url(address);
  if (!url.IsWeb()) return {};
  return std::string(Url::WithoutWww(url.Host())) + ":" + PortOf(url);
}

std::string PageAddress::PathAndQuery(std::string_view address) {
  const Url url(address);
  std::string path(url.Path());
  if (path.empty()) path = "/";
  if (const auto query = url.Query()) path += "?" + std::string(*query);
  return path;
}

std::string PageAddress::Home(std::string_view address) {
  const Url url(address);
  if (!url.IsWeb()) return {};
  std::string home = url.Scheme() + "://" + url.Host();
  if (!url.HasDefaultPort()) home += ":" + PortOf(url);
  return home + "/";
}

std::string PageAddress::Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i] == '+' ? ' ' : text[i];
  }
  return out;
}

}  // namespace tarvik
