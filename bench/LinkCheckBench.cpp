// The check of the catalogue against the web over simulated catalogue sites on loopback (see
// SimulatedSites), with the program's own politeness: 250 ms between two requests to a host (or
// its Crawl-delay), one request at a time per host, 16 hosts at once. Prints link_check_1000, the
// check's wall time over the least time those rules allow for the requests it made: per host,
// the sum of max(spacing, answer time) over its requests but the last, plus the last one's answer
// time; then the larger of a sixteenth of all hosts' sums and the longest host. Also the peak
// memory of the check (the server runs in a process of its own) and whether the server kept up.
//   link_check_bench [SITES]   SITES of the 1,000 (default: all); the least time grows with
//                              SITES / 16, so a part of them gives the same ratio sooner.
//   link_check_bench --wide [PAGES]
//                              the check's memory: 16 sites at once whose every page links to
//                              60,000 pages never linked before, PAGES read of each (default
//                              12; the queue of each site is at its bound after the first one),
//                              no spacing. Prints link_check_wide_peak_mb, the peak resident
//                              memory, and link_check_wide_kept_mb, the most the sites' waiting
//                              links took by the check's own count.
#include <glibmm/main.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/SimulatedSites.h"
#include "check/LinkCheck.h"
#include "check/ProjectSite.h"

namespace {

using tarvik::bench::SimulatedSites;

constexpr int kAllSites = 1000;
constexpr int kSpacingMs = 250;
constexpr int kHostsAtOnce = 16;

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

}  // namespace

int Wide(int pages) {
  constexpr int kLinks = 60000;
  SimulatedSites sites(kHostsAtOnce, kLinks);
  sites.Start();  // forks: before any thread of this process

  const tarvik::ProjectSite project("http://tarvik.example/", "Тарвик");
  tarvik::CheckOptions options;
  options.spacingMs = 0;
  options.sitesAtOnce = kHostsAtOnce;
  options.bounds.maxPages = pages;
  options.siteLimitMs = 3600 * 1000;
  options.proxy = "http://127.0.0.1:" + std::to_string(sites.Port());
  std::vector<tarvik::CheckItem> items;
  for (int site = 1; site <= kHostsAtOnce; ++site)
    items.push_back({site, SimulatedSites::Address(site), {}, false});
  tarvik::LinkCheck check(project, options);
  std::vector<tarvik::SiteFinding> findings;
  check.signal_site_done().connect(
      [&findings](const tarvik::SiteFinding& finding) { findings.push_back(finding); });
  const Glib::RefPtr<Glib::MainLoop> loop = Glib::MainLoop::create();
  check.signal_finished().connect([&loop](bool) { loop->quit(); });
  const auto started = std::chrono::steady_clock::now();
  check.Start(std::move(items));
  loop->run();
  const double wallS =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  rusage self{};
  ::getrusage(RUSAGE_SELF, &self);
  sites.Stop();
  std::size_t kept = 0;
  int read = 0, wrong = 0;
  for (const tarvik::SiteFinding& finding : findings) {
    kept += finding.keptBytes;
    read += finding.pages;
    wrong += finding.verdict != tarvik::Verdict::kNo;
  }
  if (wrong > 0 || static_cast<int>(findings.size()) != kHostsAtOnce) {
    std::fprintf(stderr, "link_check_wide: %d of %zu sites got a wrong word\n", wrong,
                 findings.size());
    return 1;
  }
  std::printf("link_check_wide_peak_mb %.1f\n", static_cast<double>(self.ru_maxrss) / 1024.0);
  std::printf("link_check_wide_kept_mb %.1f\n", static_cast<double>(kept) / 1024.0 / 1024.0);
  std::printf("medians:\n");
  std::printf("link_check_wide: %d sites of %d links a page, %d requests, wall %.1f s; %s\n",
              kHostsAtOnce, kLinks, read, wallS,
              findings.empty() ? "" : findings.front().where.c_str());
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--wide")
    return Wide(std::clamp(argc > 2 ? std::atoi(argv[2]) : 12, 2, 300));
  const int count = std::clamp(argc > 1 ? std::atoi(argv[1]) : kAllSites, 1, kAllSites);
  SimulatedSites sites(count);
  sites.Start();  // forks: before any thread of this process

  const tarvik::ProjectSite project("http://tarvik.example/", "Тарвик");
  tarvik::CheckOptions options;
  options.spacingMs = kSpacingMs;
  options.sitesAtOnce = kHostsAtOnce;
  options.proxy = "http://127.0.0.1:" + std::to_string(sites.Port());
  std::vector<tarvik::CheckItem> items;
  for (int site = 1; site <= count; ++site)
    items.push_back({site, SimulatedSites::Address(site), {}, false});

  tarvik::LinkCheck check(project, options);
  std::vector<tarvik::SiteFinding> findings;
  check.signal_site_done().connect(
      [&findings](const tarvik::SiteFinding& finding) { findings.push_back(finding); });
  const Glib::RefPtr<Glib::MainLoop> loop = Glib::MainLoop::create();
  check.signal_finished().connect([&loop](bool) { loop->quit(); });
  const auto started = std::chrono::steady_clock::now();
  check.Start(std::move(items));
  loop->run();
  const double wallS =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  rusage self{};
  ::getrusage(RUSAGE_SELF, &self);
  const std::vector<SimulatedSites::Request> requests = sites.Stop();
  rusage server{};
  ::getrusage(RUSAGE_CHILDREN, &server);

  // A run that got a word wrong measures nothing.
  int wrong = 0;
  for (const tarvik::SiteFinding& finding : findings)
    if (finding.verdict != SimulatedSites::Expected(finding.number)) {
      if (++wrong <= 5)
        std::fprintf(stderr, "site %d: %s, expected %s (%s)\n", finding.number,
                     tarvik::LinkVerdict::Word(finding.verdict),
                     tarvik::LinkVerdict::Word(SimulatedSites::Expected(finding.number)),
                     finding.where.c_str());
    }
  if (wrong > 0 || static_cast<int>(findings.size()) != count) {
    std::fprintf(stderr, "link_check: %d of %d sites got a wrong word, %zu ended\n", wrong, count,
                 findings.size());
    return 1;
  }

  // The least time, host by host, from the requests the server saw, and how polite the run was.
  std::map<int, std::vector<const SimulatedSites::Request*>> byHost;
  std::vector<double> lags;
  int forbidden = 0;
  for (const SimulatedSites::Request& request : requests) {
    byHost[request.site].push_back(&request);
    lags.push_back(request.sentMs - request.receivedMs - request.delayMs);
    forbidden += SimulatedSites::Forbidden(request.path);
  }
  std::vector<double> hostMs(static_cast<std::size_t>(count + 1), 0.0);
  int tooSoon = 0;
  double total = 0, longest = 0;
  for (auto& [site, list] : byHost) {
    if (site < 1 || site > count) continue;
    std::sort(list.begin(), list.end(),
              [](auto* a, auto* b) { return a->receivedMs < b->receivedMs; });
    // A dead site's robots.txt never came, so its Crawl-delay does not count.
    const bool dead = SimulatedSites::Expected(site) == tarvik::Verdict::kUnreachable;
    const double spacing = std::max(kSpacingMs, dead ? 0 : SimulatedSites::CrawlDelayMs(site));
    double least = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      least += i + 1 < list.size() ? std::max<double>(spacing, list[i]->delayMs) : list[i]->delayMs;
      // The way from the check's socket to the server's takes a little.
      if (i > 0 &&
          (list[i]->receivedMs - list[i - 1]->receivedMs < spacing - 2 ||
           list[i]->receivedMs < list[i - 1]->sentMs - 1) &&
          ++tooSoon <= 5)
        std::fprintf(stderr, "site %d: %s %.1f ms after %s%s\n", site, list[i]->path.c_str(),
                     list[i]->receivedMs - list[i - 1]->receivedMs, list[i - 1]->path.c_str(),
                     list[i - 1]->fresh ? " (a new connection's first)" : "");
    }
    hostMs[static_cast<std::size_t>(site)] = least;
    total += least;
    longest = std::max(longest, least);
  }
  const double leastS = std::max(total / kHostsAtOnce, longest) / 1000.0;
  // The same in the records' order, as the check takes them: each of the 16 places takes the
  // next site when its own has ended.
  std::vector<double> places(kHostsAtOnce, 0.0);
  for (int site = 1; site <= count; ++site) {
    auto place = std::min_element(places.begin(), places.end());
    *place += hostMs[static_cast<std::size_t>(site)];
  }
  const double inOrderS = *std::max_element(places.begin(), places.end()) / 1000.0;

  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  std::printf("link_check_1000 %.3f\n", wallS / leastS);
  std::printf("link_check_peak_mb %.1f\n", static_cast<double>(self.ru_maxrss) / 1024.0);
  std::printf("medians:\n");
  std::printf(
      "link_check_1000: %d of %d sites, %zu requests, wall %.1f s, least %.1f s (in the "
      "records' order %.1f s); for all %d sites the least time would be about %.0f s\n",
      count, kAllSites, requests.size(), wallS, leastS, inOrderS, kAllSites,
      leastS * kAllSites / count);
  std::printf(
      "link_check_1000: check cpu %.1f s; server cpu %.1f s, answer later than meant by p50 %.1f "
      "ms, p99 %.1f ms, max %.1f ms; requests sooner than the spacing %d, forbidden by "
      "robots.txt %d\n",
      seconds(self.ru_utime) + seconds(self.ru_stime),
      seconds(server.ru_utime) + seconds(server.ru_stime), Percentile(lags, 0.5),
      Percentile(lags, 0.99), Percentile(lags, 1.0), tooSoon, forbidden);
  return 0;
}
