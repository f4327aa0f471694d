/*
 * Wraps one gumbo parse tree and answers questions about it: links with their rel and text, the
 * base href, named elements' texts, meta tags, typed script bodies and whether an element exists.
 * The constructor parses and the destructor frees with the same options. Each query walks the
 * whole tree again through ForEachElement, in document order, with an explicit stack; texts are
 * gathered by AppendText up to a byte limit, leaving out script and style.
 */
#include "check/HtmlDocument.h"

#include <gumbo.h>

#include <functional>

#include "text/TextRules.h"

namespace tarvik {

namespace {

constexpr std::size_t kLinkTextSize = 200;

GumboOptions Options() {
  GumboOptions options = kGumboDefaultOptions;
  options.max_errors = 0;  // the parse errors of a broken page are not kept
  return options;
}

// A known tag gives gumbo's normalized name; an unknown one, such as a sitemap's "loc", is read
// from the tag as written, which gumbo_tag_from_original_text trims to the bare name, then
// lower-cased so that callers compare against lower case.
std::string NameOf(const GumboElement& element) {
  if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
  GumboStringPiece piece = element.original_tag;
  gumbo_tag_from_original_text(&piece);
  return TextRules::AsciiLower(std::string_view(piece.data, piece.length));
}

// Visits every element in document order without recursion: a page nested a hundred thousand
// deep must not take the stack. What a <template> holds is no part of the page a browser shows
// (only a script would put it there), so it is passed over.
void ForEachElement(const GumboNode* root, const std::function<void(const GumboNode&)>& visit) {
  std::vector<const GumboNode*> stack{root};
  while (!stack.empty()) {
    const GumboNode* node = stack.back();
    stack.pop_back();
    // A node that is not an element ends the descent below it; this is what leaves a <template>'s
    // content out, and text and comments are never visited.
    if (node->type != GUMBO_NODE_ELEMENT) continue;
    visit(*node);
    const GumboVector& children = node->v.element.children;
    // Children are pushed last to first, so the first child is popped next and document order is
    // kept.
    for (unsigned i = children.length; i-- > 0;)
      stack.push_back(static_cast<const GumboNode*>(children.data[i]));
  }
}

// Appends to `out` without clearing it, depth first, skipping script and style bodies. The loop
// stops once `out` reaches the limit, but the last text node may carry it past, so the result is
// then cut to exactly `limit` bytes.
void AppendText(const GumboNode* root, std::string& out, std::size_t limit) {
  std::vector<const GumboNode*> stack{root};
  while (!stack.empty() && out.size() < limit) {
    const GumboNode* node = stack.back();
    stack.pop_back();
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA ||
        node->type == GUMBO_NODE_WHITESPACE) {
      out += node->v.text.text;
    } else if (node->type == GUMBO_NODE_ELEMENT) {
      if (node->v.element.tag == GUMBO_TAG_SCRIPT || node->v.element.tag == GUMBO_TAG_STYLE)
        continue;
      const GumboVector& children = node->v.element.children;
      for (unsigned i = children.length; i-- > 0;)
        stack.push_back(static_cast<const GumboNode*>(children.data[i]));
    }
  }
  if (out.size() > limit) out.resize(limit);
}

// Splits rel on blanks and commas; the appended space makes the last word get checked too. With no
// rel the link is followed. For example rel="Noopener UGC" becomes "noopener ugc " and returns
// false when "ugc" ends.
bool Follows(const GumboElement& element) {
  const GumboAttribute* rel = gumbo_get_attribute(&element.attributes, "rel");
  if (!rel) return true;
  std::string word;
  const std::string value = TextRules::AsciiLower(rel->value) + " ";
  for (const char c : value) {
    if (!TextRules::IsBlank(c) && c != ',') {
      word += c;
      continue;
    }
    if (word == "nofollow" || word == "ugc" || word == "sponsored") return false;
    word.clear();
  }
  return true;
}

}  // namespace

HtmlDocument::HtmlDocument(std::string_view bytes) {
  const GumboOptions options = Options();
  output_ = gumbo_parse_with_options(&options, bytes.data(), bytes.size());
}

HtmlDocument::~HtmlDocument() {
  const GumboOptions options = Options();
  gumbo_destroy_output(&options, output_);
}

std::vector<HtmlDocument::Link> HtmlDocument::Links() const {
  std::vector<Link> links;
  VisitLinks([&links](const Link& link) { links.push_back(link); });
  return links;
}

void HtmlDocument::VisitLinks(const std::function<void(const Link&)>& visit) const {
  // One Link is reused for every element, so `visit` receives the same object each time and must
  // copy whatever it keeps, as Links does.
  Link link;
  ForEachElement(output_->root, [&](const GumboNode& node) {
    const GumboElement& element = node.v.element;
    if (element.tag != GUMBO_TAG_A && element.tag != GUMBO_TAG_AREA) return;
    const GumboAttribute* href = gumbo_get_attribute(&element.attributes, "href");
    if (!href) return;
    link.href = href->value;
    link.follow = Follows(element);
    link.text.clear();
    // The text was cleared above because AppendText appends; here it is capped at kLinkTextSize,
    // 200 bytes.
    AppendText(&node, link.text, kLinkTextSize);
    visit(link);
  });
}

std::string HtmlDocument::BaseHref() const {
  std::string base;
  ForEachElement(output_->root, [&base](const GumboNode& node) {
    // Once `base` holds a value the rest of the walk does nothing, so the first <base> whose href
    // is not empty wins.
    if (!base.empty() || node.v.element.tag != GUMBO_TAG_BASE) return;
    if (const GumboAttribute* href = gumbo_get_attribute(&node.v.element.attributes, "href"))
      base = href->value;
  });
  return base;
}

std::vector<std::string> HtmlDocument::Texts(std::string_view name) const {
  std::vector<std::string> texts;
  ForEachElement(output_->root, [&](const GumboNode& node) {
    // Compared through NameOf, so elements unknown to HTML match by their written name; each text
    // is capped at 8192 bytes before trimming.
    if (NameOf(node.v.element) != name) return;
    std::string text;
    AppendText(&node, text, 8192);
    texts.emplace_back(TextRules::Trim(text));
  });
  return texts;
}

std::vector<HtmlDocument::Meta> HtmlDocument::Metas() const {
  std::vector<Meta> metas;
  ForEachElement(output_->root, [&metas](const GumboNode& node) {
    if (node.v.element.tag != GUMBO_TAG_META) return;
    const GumboVector& attributes = node.v.element.attributes;
    const auto value = [&attributes](const char* name) {
      const GumboAttribute* attribute = gumbo_get_attribute(&attributes, name);
      return attribute ? std::string(attribute->value) : std::string();
    };
    Meta meta;
    // http-equiv stands in only when name is blank after trimming; an attribute that is missing
    // gives an empty string.
    meta.name = TextRules::AsciiLower(TextRules::Trim(value("name")));
    if (meta.name.empty()) meta.name = TextRules::AsciiLower(TextRules::Trim(value("http-equiv")));
    meta.property = TextRules::AsciiLower(TextRules::Trim(value("property")));
    meta.content = value("content");
    meta.charset = TextRules::AsciiLower(TextRules::Trim(value("charset")));
    metas.push_back(std::move(meta));
  });
  return metas;
}

std::vector<std::string> HtmlDocument::ScriptTexts(std::string_view type, std::size_t limit) const {
  std::vector<std::string> texts;
  ForEachElement(output_->root, [&](const GumboNode& node) {
    if (node.v.element.tag != GUMBO_TAG_SCRIPT) return;
    const GumboAttribute* attribute = gumbo_get_attribute(&node.v.element.attributes, "type");
    if (!attribute) return;
    std::string_view written = attribute->value;
    // Parameters after ';' are dropped before the comparison, so "application/ld+json;
    // charset=utf-8" matches "application/ld+json"; a script without a type is never taken.
    written = written.substr(0, written.find(';'));
    if (TextRules::AsciiLower(TextRules::Trim(written)) != type) return;
    std::string text;
    const GumboVector& children = node.v.element.children;
    // Only the direct text children are joined, with no descent into elements; the loop stops once
    // the limit is reached, and the text is then cut to exactly `limit` bytes.
    for (unsigned i = 0; i < children.length && text.size() < limit; ++i) {
      const auto* child = static_cast<const GumboNode*>(children.data[i]);
      if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE ||
          child->type == GUMBO_NODE_CDATA)
        text += child->v.text.text;
    }
    if (text.size() > limit) text.resize(limit);
    texts.push_back(std::move(text));
  });
  return texts;
}

bool HtmlDocument::HasElement(std::string_view name) const {
  bool found = false;
  ForEachElement(output_->root, [&](const GumboNode& node) {
    // `found` stays true once set; the walk still visits the rest of the tree.
    if (!found && NameOf(node.v.element) == name) found = true;
  });
  return found;
}

}  // namespace tarvik
