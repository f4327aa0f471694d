#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// The texts a site's own page offers for its profile, read from the page's markup as data: plain
// text only (entities decoded, white space collapsed, control and format characters dropped),
// each bounded. An empty text is one the page did not offer.
struct SiteTexts {
  struct Limits {
    int titleChars = 255;
    int shortChars = 155;  // the short description's box
    int longChars = 255;   // the long description's box
    int keywordChars = 1000;
  };

  std::string title;             // <title>, else og:title, else the linked data's name
  std::string shortDescription;  // the first of the descriptions that fits whole, else one cut
  std::string longDescription;   // meta description, else og:description, else the first <p>
  std::string keywords;          // "one, two words, three"
  std::string keywords2;         // "one two words three"
  std::string email;             // of the first mailto: link that holds a usable address

  bool Empty() const {
    return title.empty() && shortDescription.empty() && longDescription.empty() &&
           keywords.empty() && keywords2.empty() && email.empty();
  }

  // Reads a page's bytes. Bytes that are no UTF-8 are read in the code page the page declares,
  // and in Windows-1251 when it declares none (or one of UTF-8 that the bytes belie).
  static SiteTexts FromPage(std::string_view bytes, const Limits& limits);
  static SiteTexts FromPage(std::string_view bytes) { return FromPage(bytes, Limits()); }

  // A text of the page as plain text on one line: entities are the parser's business, this
  // drops what no box should hold. At most `maxBytes` of `text` are looked at.
  static std::string Plain(std::string_view text, std::size_t maxBytes = 64 * 1024);
  // The address of a mailto: link, when it is one a person could write to; empty otherwise.
  static std::string MailAddress(std::string_view href);
};

}  // namespace tarvik
