#pragma once

#include <glibmm/main.h>
#include <sigc++/signal.h>
#include <sigc++/trackable.h>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "check/HttpClient.h"
#include "check/ProjectSite.h"
#include "check/SiteCheck.h"

namespace tarvik {

// One record to look at.
struct CheckItem {
  int number = 0;
  std::string address;  // UTF-8
  std::string notes;    // UTF-8
  bool pending = false;
};

// How politely and how far: the defaults are the program's; tests and benchmarks shorten them.
struct CheckOptions {
  SiteBounds bounds;
  HttpClient::Limits limits;
  int spacingMs = 250;  // from one request to an origin to the next, unless robots.txt asks more
  int sitesAtOnce = 16;
  int siteLimitMs = 180000;  // the whole look at one site
  std::string proxy;         // see HttpClient
};

// The look at many records, on the main loop: up to sitesAtOnce sites at a time, one request at a
// time per origin with spacingMs (or the site's Crawl-delay) between them. Reports each record as
// it ends, then the end of all.
class LinkCheck : public sigc::trackable {
 public:
  LinkCheck(const ProjectSite& project, CheckOptions options = {});
  ~LinkCheck();
  LinkCheck(const LinkCheck&) = delete;
  LinkCheck& operator=(const LinkCheck&) = delete;

  void Start(std::vector<CheckItem> items);
  // Ends every look now; the records not yet ended are not reported. signal_finished follows.
  void Cancel();
  bool Running() const { return running_; }
  int Total() const { return total_; }
  int Ended() const { return ended_; }

  static std::string UserAgent();

  sigc::signal<void(const SiteFinding&)>& signal_site_done() { return siteDone_; }
  // (ended, total) after each record.
  sigc::signal<void(int, int)>& signal_progress() { return progress_; }
  sigc::signal<void(bool cancelled)>& signal_finished() { return finished_; }

 private:
  using Clock = std::chrono::steady_clock;
  struct Active {
    std::unique_ptr<SiteCheck> site;
    std::optional<std::string> waiting;  // the address it waits to fetch
    bool busy = false;                   // a request is under way
    Clock::time_point started;
  };
  struct Origin {
    bool busy = false;
    Clock::time_point nextAt;
  };

  void Pump();
  void SchedulePump(int ms);
  void End(std::size_t index);
  void Finish(bool cancelled);

  const ProjectSite& project_;
  CheckOptions options_;
  std::unique_ptr<HttpClient> client_;
  std::deque<CheckItem> queue_;
  std::vector<std::shared_ptr<Active>> active_;
  std::map<std::string, Origin> origins_;
  sigc::connection wake_;
  Clock::time_point wakeAt_;
  bool wakeArmed_ = false;
  bool running_ = false;
  bool pumping_ = false;
  int total_ = 0;
  int ended_ = 0;
  sigc::signal<void(const SiteFinding&)> siteDone_;
  sigc::signal<void(int, int)> progress_;
  sigc::signal<void(bool)> finished_;
};

}  // namespace tarvik
