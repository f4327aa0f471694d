#include "check/SiteTexts.h"

#include <glib.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "check/CheckText.h"
#include "check/HtmlDocument.h"
#include "check/JsonLd.h"
#include "text/AnsiCodec.h"
#include "text/TextRules.h"
#include "text/WordCut.h"

namespace tarvik {

namespace {

// A paragraph shorter than this is a caption or a copyright line, not a description.
constexpr int kMinParagraphChars = 40;
constexpr std::size_t kMaxKeywords = 100;

bool Valid(std::string_view bytes) {
  return g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr);
}

// The charset a page declares in its first bytes, as a browser's prescan finds it: lower case,
// empty when there is none.
std::string DeclaredCharset(std::string_view bytes) {
  const std::string head = TextRules::AsciiLower(bytes.substr(0, 4096));
  const std::size_t at = head.find("charset=");
  if (at == std::string::npos) return std::string();
  std::size_t i = at + 8;
  while (i < head.size() && (head[i] == '"' || head[i] == '\'' || head[i] == ' ')) ++i;
  std::string name;
  while (i < head.size() && (g_ascii_isalnum(head[i]) || head[i] == '-' || head[i] == '_'))
    name += head[i++];
  return name;
}

std::string AsUtf8(std::string_view bytes) {
  if (Valid(bytes)) return std::string(bytes);
  const std::string charset = DeclaredCharset(bytes);
  if (charset == "windows-1252" || charset == "iso-8859-1" || charset == "latin1" ||
      charset == "us-ascii")
    return AnsiCodec::DecodeCodePage(bytes, 1252);
  if (charset == "koi8-r") return AnsiCodec::DecodeCodePage(bytes, 878);
  if (charset == "ibm866" || charset == "cp866") return AnsiCodec::DecodeCodePage(bytes, 866);
  // A Russian site that declares nothing, or UTF-8 its bytes are not, writes Windows-1251.
  return AnsiCodec::ToUtf8(bytes);
}

std::string Decoded(std::string_view written) {
  // Linked data is a script's text, where the parser decodes no entity; a name written
  // "Tom &amp; Jerry" there means what it means in the page's markup.
  if (written.find('&') == std::string_view::npos && written.find('<') == std::string_view::npos)
    return std::string(written);
  const HtmlDocument fragment("<body>" + std::string(written));
  const auto bodies = fragment.Texts("body");
  return bodies.empty() ? std::string() : bodies.front();
}

std::string Keywords(const std::string& written, bool spaces) {
  // Keywords are listed with commas (or semicolons); a list with neither is a list of words.
  const bool listed = written.find_first_of(",;") != std::string::npos;
  std::vector<std::string> items;
  std::vector<std::string> seen;
  std::string item;
  const auto end = [&] {
    const std::string plain(TextRules::Trim(item));
    item.clear();
    if (plain.empty() || items.size() >= kMaxKeywords) return;
    gchar* folded = g_utf8_casefold(plain.c_str(), -1);
    const std::string key = folded;
    g_free(folded);
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) return;
    seen.push_back(key);
    items.push_back(plain);
  };
  for (const char c : written) {
    const bool separator = c == ',' || c == ';' || ((spaces || !listed) && c == ' ');
    if (separator) {
      end();
    } else {
      item += c;
    }
  }
  end();
  std::string out;
  for (const auto& one : items) {
    if (!out.empty()) out += spaces ? " " : ", ";
    out += one;
  }
  return out;
}

}  // namespace

std::string SiteTexts::Plain(std::string_view text, std::size_t maxBytes) {
  std::size_t size = std::min(text.size(), maxBytes);
  // A cut inside a character leaves none of it.
  if (size < text.size())
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
  const std::string printable = CheckText::Printable(text.substr(0, size));
  std::string out;
  bool blank = false;
  for (const char* p = printable.c_str(); *p; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    const GUnicodeType type = g_unichar_type(c);
    if (g_unichar_isspace(c) || type == G_UNICODE_SPACE_SEPARATOR || type == G_UNICODE_CONTROL) {
      blank = !out.empty();
      continue;
    }
    // Soft hyphens, joiners, bidirectional marks, bytes that were no text: nothing a person
    // reads, and what a page could use to make a text look other than it is.
    if (type == G_UNICODE_FORMAT || type == G_UNICODE_PRIVATE_USE || type == G_UNICODE_UNASSIGNED ||
        type == G_UNICODE_SURROGATE || c == 0xFFFD)
      continue;
    if (blank) out += ' ';
    blank = false;
    out.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
  }
  return out;
}

std::string SiteTexts::MailAddress(std::string_view href) {
  const std::string_view trimmed = TextRules::Trim(href);
  if (TextRules::AsciiLower(trimmed.substr(0, 7)) != "mailto:") return std::string();
  std::string_view rest = trimmed.substr(7, 1024);
  rest = rest.substr(0, rest.find('?'));
  // Percent escapes only: a "+" in a mailto: address is a plus, not a space.
  std::string address;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const int high = rest[i] == '%' && i + 2 < rest.size() ? g_ascii_xdigit_value(rest[i + 1]) : -1;
    const int low = high >= 0 ? g_ascii_xdigit_value(rest[i + 2]) : -1;
    if (low >= 0) {
      address += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      address += rest[i];
    }
  }
  address = std::string(TextRules::Trim(address.substr(0, address.find(','))));
  if (address.empty() || address.size() > 254) return std::string();
  const std::size_t at = address.find('@');
  if (at == 0 || at == std::string::npos || at > 64 ||
      address.find('@', at + 1) != std::string::npos)
    return std::string();
  const std::string local = address.substr(0, at);
  const std::string domain = address.substr(at + 1);
  for (const char c : local) {
    const bool ok = g_ascii_isalnum(c) ||
                    std::string_view("!#$%&'*+/=?^_`{|}~.-").find(c) != std::string_view::npos;
    if (!ok) return std::string();
  }
  if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string::npos)
    return std::string();
  if (domain.find('.') == std::string::npos || domain.front() == '.' || domain.back() == '.' ||
      domain.find("..") != std::string::npos || !Valid(domain))
    return std::string();
  for (const char* p = domain.c_str(); *p; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (!(c == '.' || c == '-' || g_unichar_isalnum(c))) return std::string();
  }
  return address;
}

SiteTexts SiteTexts::FromPage(std::string_view bytes, const Limits& limits) {
  const HtmlDocument page(AsUtf8(bytes));
  SiteTexts texts;

  std::string description, ogTitle, ogDescription, keywords;
  for (const HtmlDocument::Meta& meta : page.Metas()) {
    const auto take = [&meta](std::string& into) {
      if (into.empty()) into = Plain(meta.content);
    };
    if (meta.name == "description") take(description);
    if (meta.name == "keywords") take(keywords);
    if (meta.property == "og:title" || meta.name == "og:title") take(ogTitle);
    if (meta.property == "og:description" || meta.name == "og:description") take(ogDescription);
  }

  std::string title;
  for (const std::string& text : page.Texts("title")) {
    title = Plain(text);
    if (!title.empty()) break;
  }
  if (title.empty()) title = ogTitle;
  if (title.empty()) {
    for (const std::string& block : page.ScriptTexts("application/ld+json", JsonLd::kMaxSize)) {
      std::string_view json = block;
      if (json.substr(0, 3) == "\xEF\xBB\xBF") json.remove_prefix(3);
      if (auto name = JsonLd::Name(json)) title = Plain(Decoded(*name));
      if (!title.empty()) break;
    }
  }
  texts.title = WordCut::Fit(title, limits.titleChars);

  std::string paragraph;
  for (const std::string& text : page.Texts("p")) {
    const std::string plain = Plain(text);
    if (WordCut::Length(plain) >= kMinParagraphChars) {
      paragraph = plain;
      break;
    }
  }
  std::vector<std::string> descriptions;
  for (const std::string* one : {&description, &ogDescription, &paragraph})
    if (!one->empty()) descriptions.push_back(*one);
  if (!descriptions.empty()) {
    texts.longDescription = WordCut::Fit(descriptions.front(), limits.longChars);
    // A whole sentence reads better than one cut short, so the first that fits whole wins.
    const auto whole = std::find_if(descriptions.begin(), descriptions.end(), [&](const auto& d) {
      return WordCut::Length(d) <= limits.shortChars;
    });
    texts.shortDescription = whole != descriptions.end()
                                 ? *whole
                                 : WordCut::Fit(descriptions.front(), limits.shortChars);
  }

  texts.keywords = WordCut::Fit(Keywords(keywords, false), limits.keywordChars);
  texts.keywords2 = WordCut::Fit(Keywords(keywords, true), limits.keywordChars);

  page.VisitLinks([&texts](const HtmlDocument::Link& link) {
    if (texts.email.empty()) texts.email = MailAddress(link.href);
  });
  return texts;
}

}  // namespace tarvik
