#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "catalogue/Catalogue.h"
#include "check/HttpClient.h"
#include "check/LinkVerdict.h"
#include "check/ProjectSite.h"
#include "check/RobotsRules.h"

namespace tarvik {

// The bounds of the look at one site.
struct SiteBounds {
  int maxPages = 300;
  int maxDepth = 4;
  int maxRedirects = 10;
  int maxSitemaps = 10;
  // What the addresses waiting to be fetched may take of memory, with what is kept to know them
  // again: past it the least promising are dropped, and the finding says how many.
  std::size_t maxKeptBytes = 4u * 1024 * 1024;
};

// What the look at one record found, for its column and the evidence file.
struct SiteFinding {
  int number = 0;
  RecordId id = 0;      // the record's identity, which its number may no longer name
  std::string address;  // the record's address (UTF-8)
  Verdict verdict = Verdict::kNo;
  std::string where;  // the page of the link, or the last error, and a note when the site moved
  int status = 0;     // the HTTP status of that page (0 when none came)
  int pages = 0;      // requests made
  std::size_t keptBytes = 0;  // the most the links waiting to be fetched took (SiteBounds)
};

// The look at one catalogue site, without the network: it names the next address to fetch and
// takes its answer, until it has its finding. Where it looks, in order: robots.txt of each
// origin before anything else there; the http(s) addresses in the record's notes; the start
// address and the site's home page (redirects followed, to another host too: the catalogue
// moved); the sitemaps robots.txt names, or /sitemap.xml, on the catalogue's own host, pages
// mentioning the project first; then the site's pages breadth first, links naming the project
// first, then listings of new sites and categories. Every other redirect stays on the host it
// began on: one that leaves it is not followed, and counts as the catalogue's redirect when it
// leads to the project. A pending record only gets its start address: whether the site answers
// at all.
class SiteCheck {
 public:
  SiteCheck(int number, std::string address, std::string notes, bool pending,
            const ProjectSite& project, SiteBounds bounds = {});

  // The next address to fetch, or nothing when the look is over.
  std::optional<std::string> Next();
  // The answer for the address Next() gave last.
  void Take(const HttpClient::Answer& answer);
  // Ends the look now (time is up, or the check was cancelled), with what was found so far.
  void Stop(const std::string& why);

  bool Done() const { return done_; }
  SiteFinding Finding() const;

  // The delay robots.txt of the origin asks for, once it is known.
  std::optional<int> CrawlDelayMs(const std::string& origin) const;

 private:
  enum class Kind { kRobots, kNote, kStart, kHome, kSitemap, kPage };
  struct Task {
    Task() = default;
    Task(std::string address, Kind kind, int depth = 0, int hops = 0)
        : address(std::move(address)), kind(kind), depth(depth), hops(hops) {}
    std::string address;
    Kind kind = Kind::kPage;
    int depth = 0;
    int hops = 0;
    int attempt = 0;
    int from = -1;           // for a link: the page it is on, in read_
    std::string origin;      // for kRobots: whose rules these are
    bool preferred = false;  // a listing of new sites or a category, or a page it lists
    bool mention = false;    // its text or address names the project
  };
  struct PageRead {
    std::string address;
    int status = 0;
  };

  std::optional<Task> Pick();
  void Queue(Task task);
  std::size_t Level(const Task& task) const;
  static std::size_t Cost(const Task& task);
  bool Seen(const std::string& address) const;
  bool MarkSeen(const std::string& address);
  void Redirected(const Task& task, const std::string& next, int status);
  void FoundRedirect(const std::string& page, int status);
  void Plan();
  void PlanSitemaps();
  void StartEnded(const std::string& address);
  void TakePage(const Task& task, const HttpClient::Answer& answer);
  void TakeSitemap(const Task& task, const HttpClient::Answer& answer);
  void TakeRobots(const Task& task, const HttpClient::Answer& answer);
  void Fail(const Task& task, const std::string& error, int status);
  void Found(Verdict verdict, const std::string& page, int status);
  bool OnSite(const std::string& address) const;
  static bool Preferred(const std::string& address, const std::string& text);

  int number_;
  std::string address_;  // as the record holds it (UTF-8)
  std::string notes_;
  bool pending_;
  const ProjectSite& project_;
  SiteBounds bounds_;

  std::string start_;        // the start address, when it is an http(s) one
  std::string home_;         // the home page of the catalogue (moves with it)
  std::string site_;         // PageAddress::SiteKey of the catalogue (moves with it)
  std::deque<Task> urgent_;  // robots.txt, redirect steps and retries, before anything else
  std::deque<Task> plan_;    // notes, start, home, sitemaps: in that order
  // The walk: links naming the project, preferred pages by depth, then the rest by depth.
  std::vector<std::deque<Task>> levels_;
  std::size_t kept_ = 0;  // what the tasks in levels_ take, by Cost()
  std::size_t keptPeak_ = 0;
  int dropped_ = 0;             // links not kept for the bound on memory
  std::vector<PageRead> read_;  // the pages whose links were taken
  std::vector<std::string> sitemapPages_;
  std::optional<Task> current_;
  std::map<std::string, RobotsRules> robots_;       // by origin
  std::map<std::string, std::string> deadOrigins_;  // origin -> why it did not answer
  std::unordered_set<std::size_t> seen_;            // hashes of the addresses fetched or waiting
  bool planned_ = false;
  bool sitemapsPlanned_ = false;
  int sitemaps_ = 0;
  int pages_ = 0;
  bool siteAnswered_ = false;  // the start address or the home page answered
  bool done_ = false;

  std::optional<Verdict> found_;
  std::string foundAt_;
  int foundStatus_ = 0;
  std::string nofollowAt_, redirectAt_;
  int nofollowStatus_ = 0, redirectStatus_ = 0;
  std::string lastError_;
  int lastStatus_ = 0;
  std::string moved_;  // "перенесён на ..." when the start address led to another host
  std::string stopped_;
};

}  // namespace tarvik
