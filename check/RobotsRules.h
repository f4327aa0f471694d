#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// A site's robots.txt as it applies to the program's own user agent: the group naming "tarvik"
// when there is one, otherwise the group for "*"; Allow and Disallow with "*" and "$", the
// longest match deciding and Allow winning a tie; Crawl-delay; the sitemaps it names. Lines that
// make no sense are skipped, and only the first kMaxSize bytes are read.
class RobotsRules {
 public:
  static constexpr std::size_t kMaxSize = 512 * 1024;

  RobotsRules() = default;  // allows everything
  static RobotsRules Parse(std::string_view text, std::string_view agent = "tarvik");

  // `pathAndQuery` as it stands in the request ("/catalog/new?page=2").
  bool Allows(std::string_view pathAndQuery) const;
  // Milliseconds, when the group asks for a delay between requests.
  std::optional<int> CrawlDelayMs() const { return crawlDelayMs_; }
  const std::vector<std::string>& Sitemaps() const { return sitemaps_; }

 private:
  struct Rule {
    std::string pattern;
    bool allow = false;
  };
  static bool Matches(std::string_view pattern, std::string_view path);

  std::vector<Rule> rules_;
  std::optional<int> crawlDelayMs_;
  std::vector<std::string> sitemaps_;
};

}  // namespace tarvik
