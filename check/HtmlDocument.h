#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct GumboInternalOutput;

namespace tarvik {

// A page parsed by gumbo, the HTML5 parser: what a browser would build, so that a link inside a
// comment, a script or an attribute's text is no link. Sitemaps go through it too: their
// elements are unknown to HTML but keep their names and texts.
class HtmlDocument {
 public:
  struct Link {
    std::string href;    // as written
    bool follow = true;  // false when rel holds nofollow, ugc or sponsored
    std::string text;    // the link's text, shortened
  };
  // A <meta>: its name (or http-equiv) and property in lower case, and its content as written.
  struct Meta {
    std::string name;
    std::string property;
    std::string content;
    std::string charset;  // <meta charset>
  };

  explicit HtmlDocument(std::string_view bytes);
  ~HtmlDocument();
  HtmlDocument(const HtmlDocument&) = delete;
  HtmlDocument& operator=(const HtmlDocument&) = delete;

  // Every <a href> and <area href>, in document order, but those inside a <template>.
  std::vector<Link> Links() const;
  // The same one at a time, without keeping them: a page may hold a hundred thousand.
  void VisitLinks(const std::function<void(const Link&)>& visit) const;
  // The href of the first <base>, empty when there is none.
  std::string BaseHref() const;
  // The texts of the elements named `name` (lower case), such as a sitemap's "loc".
  std::vector<std::string> Texts(std::string_view name) const;
  // Every <meta> but those inside a <template>, in document order.
  std::vector<Meta> Metas() const;
  // The raw texts of the <script> elements whose type (lower case, without its parameters) is
  // `type`, each at most `limit` bytes: data for the program to read, never to run.
  std::vector<std::string> ScriptTexts(std::string_view type, std::size_t limit) const;
  // Whether an element named `name` ("sitemapindex") is in the document.
  bool HasElement(std::string_view name) const;

 private:
  GumboInternalOutput* output_;
};

}  // namespace tarvik
