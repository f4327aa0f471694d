#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

// What a page's linked data (<script type="application/ld+json">) says of the site, read as JSON
// data and nothing more: a block that is not JSON, nests deeper than kMaxDepth or is longer than
// kMaxSize gives nothing.
class JsonLd {
 public:
  static constexpr int kMaxDepth = 32;
  static constexpr std::size_t kMaxSize = 256 * 1024;

  // The "name" of the site or its owner: of the first object whose @type is WebSite or an
  // organisation, else of the first object at the top (or in its @graph) that has one. As
  // written (UTF-8, escapes decoded); nothing when there is none.
  static std::optional<std::string> Name(std::string_view json);
};

}  // namespace tarvik
