/*
 * Parses robots.txt line by line into groups, each a run of User-agent lines followed by its
 * rules, then keeps the rules and delay of the groups naming the agent, or of the "*" groups when
 * none does. Sitemap lines are gathered from anywhere in the file. Allows tests a request path
 * against every kept rule with the wildcard matcher, and the longest matching pattern decides.
 */
#include "check/RobotsRules.h"

#include <cstdlib>

#include "text/TextRules.h"

namespace tarvik {

namespace {

// Caps on rules per group, on sitemaps for the whole file, and on the delay keep an oversized
// file's cost bounded.
constexpr std::size_t kMaxRules = 10000;
constexpr std::size_t kMaxSitemaps = 50;
constexpr int kMaxDelayMs = 60000;

struct Group {
  std::vector<std::string> agents;
  std::vector<std::pair<std::string, bool>> rules;
  std::optional<int> delayMs;
};

}  // namespace

RobotsRules RobotsRules::Parse(std::string_view text, std::string_view agent) {
  text = text.substr(0, kMaxSize);
  const std::string self = TextRules::AsciiLower(agent);
  std::vector<Group> groups;
  RobotsRules robots;
  bool inAgents = false;  // the last line was a User-agent line: another one joins the group
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // For "\r\n" the step lands on the "\n", which then reads as an empty line without a colon and
    // is skipped.
    at = end + 1;
    const std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string key = TextRules::AsciiLower(TextRules::Trim(line.substr(0, colon)));
    const std::string value(TextRules::Trim(line.substr(colon + 1)));
    if (key == "user-agent") {
      // Consecutive User-agent lines share one group; one that follows any other line starts a new
      // group.
      if (!inAgents || groups.empty()) groups.emplace_back();
      groups.back().agents.push_back(TextRules::AsciiLower(value));
      inAgents = true;
      continue;
    }
    if (key == "sitemap") {
      if (!value.empty() && robots.sitemaps_.size() < kMaxSitemaps)
        robots.sitemaps_.push_back(value);
      continue;
    }
    // Any other key, known or not, ends the run of User-agent lines; rules before the first
    // User-agent belong to no group and are dropped.
    inAgents = false;
    if (groups.empty()) continue;
    Group& group = groups.back();
    if ((key == "allow" || key == "disallow") && group.rules.size() < kMaxRules) {
      // An empty Disallow allows everything, which is what no rule does too.
      if (!value.empty()) group.rules.emplace_back(value, key == "allow");
    } else if (key == "crawl-delay") {
      char* rest = nullptr;
      const double seconds = std::strtod(value.c_str(), &rest);
      // The value counts only when strtod read a number from its start and it is not negative:
      // "1.5" gives 1500 ms, and anything past 60 s is held at 60000.
      if (rest != value.c_str() && seconds >= 0)
        group.delayMs =
            seconds * 1000 > kMaxDelayMs ? kMaxDelayMs : static_cast<int>(seconds * 1000);
    }
  }
  // The groups naming this agent (its product token, "tarvik" of "Tarvik/0.1"), or else "*".
  const auto chosen = [&](bool exact) {
    bool any = false;
    for (const Group& group : groups) {
      bool mine = false;
      for (const std::string& name : group.agents)
        mine = mine || (exact ? !name.empty() && name != "*" && self.rfind(name, 0) == 0 &&
                                    (name.size() == self.size() || name[name.size()] == '/')
                              : name == "*");
      if (!mine) continue;
      any = true;
      for (const auto& [pattern, allow] : group.rules) robots.rules_.push_back({pattern, allow});
      if (group.delayMs) robots.crawlDelayMs_ = group.delayMs;
    }
    return any;
  };
  // All groups naming the agent add their rules, and the last one with a delay sets it.
  if (!chosen(true)) chosen(false);
  return robots;
}

bool RobotsRules::Matches(std::string_view pattern, std::string_view path) {
  // "*" is any run of characters, a final "$" the end of the path; otherwise a prefix match.
  bool anchored = !pattern.empty() && pattern.back() == '$';
  if (anchored) pattern.remove_suffix(1);
  // starP and starS remember the last "*" and the path position it was tried at: "/a*b$" on "/axb"
  // first lets the star take nothing, "b" fails on "x", the retry lets it take "x", and "b" then
  // ends the path.
  std::size_t p = 0, s = 0, starP = std::string_view::npos, starS = 0;
  while (true) {
    if (p == pattern.size()) {
      if (!anchored || s == path.size()) return true;
    } else if (pattern[p] == '*') {
      starP = p++;
      starS = s;
      continue;
    } else if (s < path.size() && pattern[p] == path[s]) {
      ++p;
      ++s;
      continue;
    }
    // With no earlier star, or the star already at the path's end, no retry is left.
    if (starP == std::string_view::npos || starS >= path.size()) return false;
    p = starP + 1;
    s = ++starS;
  }
}

bool RobotsRules::Allows(std::string_view pathAndQuery) const {
  std::size_t best = 0;
  bool allowed = true;
  bool any = false;
  for (const Rule& rule : rules_) {
    if (!Matches(rule.pattern, pathAndQuery)) continue;
    // The length includes any "*" or "$", so for "/catalog/new?page=2" an Allow of "/catalog/new"
    // (12) beats a Disallow of "/catalog" (8).
    const std::size_t length = rule.pattern.size();
    if (!any || length > best || (length == best && rule.allow)) {
      best = length;
      allowed = rule.allow;
      any = true;
    }
  }
  return allowed;
}

}  // namespace tarvik
