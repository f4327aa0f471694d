#include "check/ProjectSite.h"

#include "check/PageAddress.h"
#include "text/TextRules.h"
#include "text/Url.h"
#include "text/WebSite.h"

namespace tarvik {

namespace {

bool HostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Whether `host` stands in `text` at `at` as a whole host, not as a part of a longer one: before
// it the text's start, "www." or a character that no host holds; after it the same.
bool WholeHostAt(std::string_view text, std::size_t at, std::size_t size) {
  const std::size_t end = at + size;
  if (end < text.size() && HostCharacter(text[end])) return false;
  std::size_t begin = at;
  if (begin >= 4 && text.substr(begin - 4, 4) == "www.") begin -= 4;
  return begin == 0 || !HostCharacter(text[begin - 1]);
}

}  // namespace

ProjectSite::ProjectSite(std::string_view address, std::string name) {
  std::string text(TextRules::Trim(address));
  if (!text.empty() && text.find("://") == std::string::npos) text = "http://" + text;
  const WebSite site(PageAddress::Parse(text).value_or(std::string()));
  if (site.IsWeb()) {
    host_ = std::string(site.SiteHost());
    port_ = site.Port();
  }
  for (const char c : TextRules::AsciiLower(name))
    if (!TextRules::IsBlank(c)) nameKey_ += c;
}

bool ProjectSite::IsProjectPage(std::string_view address) const {
  if (host_.empty()) return false;
  // Read as the browser reads it: "http://other.test\@project/" leads to other.test.
  const auto parsed = PageAddress::Parse(address);
  if (!parsed) return false;
  const WebSite page(*parsed);
  if (!page.IsWeb() || page.SiteHost() != host_) return false;
  return port_.empty() || page.Port() == port_;
}

bool ProjectSite::PortMatches(std::string_view text, std::size_t end) const {
  if (port_.empty()) return true;
  const std::string written = ":" + port_;
  if (text.substr(end, written.size()) != written) return false;
  const std::size_t after = end + written.size();
  return after >= text.size() || text[after] < '0' || text[after] > '9';
}

bool ProjectSite::CarriedBy(std::string_view address) const {
  if (host_.empty()) return false;
  const Url url(address);
  // In the query any mention of the whole host counts ("?url=tarvik.example"); in the path only
  // an address with its scheme ("/out/http://tarvik.example/"): a page named after the project
  // is no redirect.
  const auto carries = [this](std::string text, bool needScheme) {
    // Scripts escape the address once, sometimes twice.
    for (int round = 0; round < 3; ++round) {
      const std::string lower = TextRules::AsciiLower(text);
      for (std::size_t at = lower.find(host_); at != std::string::npos;
           at = lower.find(host_, at + 1)) {
        if (!WholeHostAt(lower, at, host_.size()) || !PortMatches(lower, at + host_.size()))
          continue;
        if (!needScheme) return true;
        std::size_t begin = at;
        if (begin >= 4 && lower.compare(begin - 4, 4, "www.") == 0) begin -= 4;
        const std::string_view before = std::string_view(lower).substr(0, begin);
        const auto endsWith = [before](std::string_view tail) {
          return before.size() >= tail.size() && before.substr(before.size() - tail.size()) == tail;
        };
        if (endsWith("://") || endsWith(":/")) return true;
      }
      const std::string unescaped = PageAddress::Unescape(text);
      if (unescaped == text) break;
      text = unescaped;
    }
    return false;
  };
  const auto query = url.Query();
  return (query && carries(std::string(*query), false)) || carries(std::string(url.Path()), true);
}

bool ProjectSite::MentionedBy(std::string_view address) const {
  const std::string lower = TextRules::AsciiLower(PageAddress::Unescape(address));
  if (!host_.empty() && lower.find(host_) != std::string::npos) return true;
  return nameKey_.size() >= 3 && lower.find(nameKey_) != std::string::npos;
}

}  // namespace tarvik
