/*
 * Drives the look at one catalogue site as a state machine fed by its caller: Next picks a task
 * through Pick and keeps it in current_, and Take routes the answer for that task to the handler
 * for its kind. Pick draws from urgent_ first, then plan_, then sitemap pages once the site
 * answered, then the levels_ walk, and puts each origin's robots.txt ahead of the first task
 * there. TakePage queues links through Queue, which bounds memory by dropping the least promising,
 * and seen_ keeps an address from being taken twice. Finding turns the flags and addresses the
 * handlers left into one verdict.
 */
#include "check/SiteCheck.h"

#include <glib.h>

#include <algorithm>
#include <functional>

#include "check/CheckText.h"
#include "check/HtmlDocument.h"
#include "check/PageAddress.h"
#include "text/GlibPtr.h"
#include "text/TextRules.h"
#include "text/Url.h"

namespace tarvik {

namespace {

// The http(s) addresses written in a text: each runs from its scheme to the first blank or
// quote; a full stop or comma closing the sentence is not part of it.
std::vector<std::string> AddressesIn(const std::string& text) {
  std::vector<std::string> found;
  const std::string lower = TextRules::AsciiLower(text);
  std::size_t at = 0;
  while ((at = lower.find("http", at)) != std::string::npos) {
    const bool web = lower.compare(at, 7, "http://") == 0 || lower.compare(at, 8, "https://") == 0;
    if (!web) {
      at += 4;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && !TextRules::IsBlank(text[end]) &&
           std::string_view("\"'<>").find(text[end]) == std::string_view::npos)
      ++end;
    std::string address = text.substr(at, end - at);
    while (!address.empty() &&
           std::string_view(".,;:!?)").find(address.back()) != std::string_view::npos)
      address.pop_back();
    if (Url(address).IsWeb()) found.push_back(address);
    at = end;
  }
  return found;
}

// A longer address is no page of a catalogue's listing, and would only take memory.
constexpr std::size_t kMaxAddress = 2048;
// What one address kept to know it again takes: the hash, its node and its bucket.
constexpr std::size_t kSeenCost = 48;

// Valid UTF-8 is lowered with glib so Cyrillic words match too; anything else is lowered in ASCII
// only.
std::string Lower(const std::string& utf8) {
  if (!g_utf8_validate(utf8.data(), static_cast<gssize>(utf8.size()), nullptr))
    return TextRules::AsciiLower(utf8);
  GCharPtr lower(g_utf8_strdown(utf8.data(), static_cast<gssize>(utf8.size())));
  return lower.get();
}

}  // namespace

// levels_ holds 1 + 2 * (maxDepth + 1) queues: one for links naming the project, then one per
// depth for preferred pages and one per depth for the rest; maxDepth 4 gives 11.
SiteCheck::SiteCheck(int number, std::string address, std::string notes, bool pending,
                     const ProjectSite& project, SiteBounds bounds)
    : number_(number),
      address_(std::move(address)),
      notes_(std::move(notes)),
      pending_(pending),
      project_(project),
      bounds_(bounds),
      levels_(static_cast<std::size_t>(1 + 2 * (bounds.maxDepth + 1))) {
  std::string text(TextRules::Trim(address_));
  // A catalogue written without its scheme ("catalog.example/add") is an http one; an address
  // of another scheme ("ftp:", "javascript:") is never fetched.
  const std::size_t colon = text.find(':');
  if (!text.empty() && (colon == std::string::npos || text.find('/') < colon))
    text = "http://" + text;
  if (Url(text).IsWeb()) start_ = PageAddress::Parse(text).value_or(std::string());
}

// Runs once, from the first Pick. Note addresses go first, only for a record that is not pending;
// without a valid start only those notes remain, and a pending record ends here.
void SiteCheck::Plan() {
  planned_ = true;
  if (!pending_)
    for (const std::string& address : AddressesIn(notes_))
      if (const auto parsed = PageAddress::Parse(address)) plan_.push_back({*parsed, Kind::kNote});
  if (start_.empty()) {
    const std::string text(TextRules::Trim(address_));
    if (text.empty())
      lastError_ = "у записи нет адреса";
    else if (Url(text.find(':') == std::string::npos ? "http://" + text : text).IsWeb())
      lastError_ = "браузер не откроет такой адрес: " + address_;
    else
      lastError_ = "адрес не http(s): " + address_;
    if (pending_) done_ = true;
    return;
  }
  site_ = PageAddress::SiteKey(start_);
  home_ = PageAddress::Home(start_);
  plan_.push_back({start_, Kind::kStart});
}

// For a pending record the start's answer is all it needs; otherwise the home page of wherever the
// start ended goes to the front of plan_, ahead of the sitemaps.
void SiteCheck::StartEnded(const std::string& address) {
  if (pending_) {
    done_ = true;
    return;
  }
  home_ = PageAddress::Home(address);
  plan_.push_front({home_, Kind::kHome});
}

void SiteCheck::PlanSitemaps() {
  sitemapsPlanned_ = true;
  if (home_.empty()) return;
  // Sitemaps come only from the robots.txt of the home page's origin; with none on the catalogue's
  // host, /sitemap.xml is tried. sitemaps_ is shared with the sitemap indexes read later.
  const auto robots = robots_.find(PageAddress::Origin(home_));
  std::vector<std::string> named;
  if (robots != robots_.end())
    for (const std::string& written : robots->second.Sitemaps()) {
      // A sitemap on another host says nothing about the catalogue's pages.
      const auto resolved = PageAddress::Resolve(home_, written);
      if (resolved && OnSite(*resolved)) named.push_back(*resolved);
    }
  if (named.empty()) named.push_back(home_ + "sitemap.xml");
  for (const std::string& address : named) {
    if (sitemaps_ >= bounds_.maxSitemaps) break;
    ++sitemaps_;
    plan_.push_back({address, Kind::kSitemap, 1});
  }
}

// Only hashes are kept, so two addresses with equal hashes count as one.
bool SiteCheck::Seen(const std::string& address) const {
  return seen_.count(std::hash<std::string>()(address)) > 0;
}

bool SiteCheck::MarkSeen(const std::string& address) {
  return seen_.insert(std::hash<std::string>()(address)).second;
}

// Index 0 for links naming the project, 1 + depth for preferred ones, 1 + depth + maxDepth + 1 for
// the rest: with maxDepth 4 a plain link at depth 2 goes to 8.
std::size_t SiteCheck::Level(const Task& task) const {
  if (task.mention) return 0;
  return static_cast<std::size_t>(1 + task.depth + (task.preferred ? 0 : bounds_.maxDepth + 1));
}

std::size_t SiteCheck::Cost(const Task& task) {
  // A string longer than its own small buffer is a block of the heap, with the heap's header.
  const std::size_t heap = task.address.capacity() > 15 ? task.address.capacity() + 1 + 16 : 0;
  return sizeof(Task) + heap + kSeenCost;
}

void SiteCheck::Queue(Task task) {
  const std::size_t level = Level(task);
  if (level >= levels_.size() || Seen(task.address)) return;
  // Shrinking first makes the capacity, and so the cost, follow the address's length.
  task.address.shrink_to_fit();
  const std::size_t cost = Cost(task);
  // Over the bound the least promising go: the latest of the last level, or this one.
  while (kept_ + cost > bounds_.maxKeptBytes) {
    // The search finds the deepest non-empty queue; when it is at or before this task's level, the
    // new task is the one dropped.
    std::size_t worst = levels_.size();
    while (worst > 0 && levels_[worst - 1].empty()) --worst;
    if (worst == 0 || worst - 1 <= level) {
      ++dropped_;
      return;
    }
    Task& last = levels_[worst - 1].back();
    kept_ -= Cost(last);
    // Its hash leaves seen_, so the same address may be queued again later.
    seen_.erase(std::hash<std::string>()(last.address));
    levels_[worst - 1].pop_back();
    ++dropped_;
  }
  kept_ += cost;
  keptPeak_ = std::max(keptPeak_, kept_);
  MarkSeen(task.address);
  levels_[level].push_back(std::move(task));
}

std::optional<SiteCheck::Task> SiteCheck::Pick() {
  if (!planned_) Plan();
  while (!done_) {
    Task task;
    if (!urgent_.empty()) {
      task = std::move(urgent_.front());
      urgent_.pop_front();
    } else if (!plan_.empty()) {
      task = std::move(plan_.front());
      plan_.pop_front();
      // Start, home and note tasks already seen, such as a home page equal to the start, are
      // skipped; sitemap tasks are not checked here.
      if (task.kind != Kind::kSitemap && !MarkSeen(task.address)) continue;
    } else if (!pending_ && !sitemapsPlanned_ && siteAnswered_) {
      PlanSitemaps();
      continue;
    } else if (!sitemapPages_.empty()) {
      task = {sitemapPages_.front(), Kind::kPage, 1};
      sitemapPages_.erase(sitemapPages_.begin());
    } else {
      const auto level = std::find_if(levels_.begin(), levels_.end(),
                                      [](const std::deque<Task>& queue) { return !queue.empty(); });
      // A pending record never walks levels_.
      if (pending_ || level == levels_.end()) {
        done_ = true;
        break;
      }
      task = std::move(level->front());
      level->pop_front();
      // A task leaving levels_ gives back its cost.
      kept_ -= Cost(task);
    }
    // The bound is checked after a task is taken, so the task in hand is dropped when it is
    // reached.
    if (pages_ >= bounds_.maxPages) {
      stopped_ = "просмотрено страниц: " + std::to_string(pages_) + " (предел)";
      done_ = true;
      break;
    }
    if (task.kind == Kind::kRobots) return task;
    const std::string origin = PageAddress::Origin(task.address);
    // The task waits in urgent_ right behind its origin's robots.txt, and is picked again once the
    // rules are in.
    if (!robots_.count(origin)) {
      urgent_.push_front(std::move(task));
      Task robots{PageAddress::Home(origin) + "robots.txt", Kind::kRobots};
      robots.origin = origin;
      urgent_.push_front(std::move(robots));
      continue;
    }
    const auto dead = deadOrigins_.find(origin);
    if (dead != deadOrigins_.end()) {
      // A dead origin fails each later task at once with the error it gave and status 0.
      Fail(task, dead->second, 0);
      continue;
    }
    if (!robots_[origin].Allows(PageAddress::PathAndQuery(task.address))) {
      // Only start, home and note tasks record the refusal; a disallowed page from the walk is
      // dropped silently.
      if (task.kind == Kind::kStart || task.kind == Kind::kHome || task.kind == Kind::kNote) {
        lastError_ = "robots.txt запрещает " + task.address;
        if (task.kind == Kind::kStart) {
          // The site answered robots.txt: it lives, but its start page is not to be read.
          siteAnswered_ = true;
          StartEnded(task.address);
        }
      }
      continue;
    }
    return task;
  }
  return std::nullopt;
}

std::optional<std::string> SiteCheck::Next() {
  if (done_) return std::nullopt;
  current_ = Pick();
  if (!current_) return std::nullopt;
  return current_->address;
}

void SiteCheck::Stop(const std::string& why) {
  if (done_) return;
  stopped_ = why;
  // With current_ cleared, an answer that arrives later is ignored by Take.
  current_.reset();
  done_ = true;
}

std::optional<int> SiteCheck::CrawlDelayMs(const std::string& origin) const {
  const auto robots = robots_.find(origin);
  if (robots == robots_.end()) return std::nullopt;
  return robots->second.CrawlDelayMs();
}

void SiteCheck::Fail(const Task& task, const std::string& error, int status) {
  if (task.kind == Kind::kStart || task.kind == Kind::kHome || task.kind == Kind::kNote) {
    lastError_ = error + ": " + task.address;
    lastStatus_ = status;
  }
  if (task.kind == Kind::kStart) StartEnded(task.address);
}

void SiteCheck::Found(Verdict verdict, const std::string& page, int status) {
  found_ = verdict;
  foundAt_ = page;
  foundStatus_ = status;
  done_ = true;
}

bool SiteCheck::OnSite(const std::string& address) const {
  return !site_.empty() && PageAddress::SiteKey(address) == site_;
}

bool SiteCheck::Preferred(const std::string& address, const std::string& text) {
  static const char* const kAddressWords[] = {"new", "latest", "last",   "recent",
                                              "cat", "rubric", "razdel", "dir"};
  static const char* const kTextWords[] = {"нов",    "последн", "свеж",   "категор", "рубрик",
                                           "раздел", "new",     "latest", "recent",  "categor"};
  const std::string path = TextRules::AsciiLower(PageAddress::PathAndQuery(address));
  for (const char* word : kAddressWords)
    if (path.find(word) != std::string::npos) return true;
  const std::string lower = Lower(text);
  for (const char* word : kTextWords)
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

void SiteCheck::Take(const HttpClient::Answer& answer) {
  if (!current_ || done_) return;
  const Task task = std::move(*current_);
  current_.reset();
  // Every answer taken counts, robots.txt, retries and redirect steps included.
  ++pages_;
  using Outcome = HttpClient::Answer::Outcome;
  if (answer.outcome != Outcome::kAnswered) {
    // An origin whose robots.txt got no answer is marked dead and given allow-all rules, so Pick
    // stops waiting on it and fails its tasks instead.
    if (task.kind == Kind::kRobots) {
      // The origin did not answer: nothing else is asked of it.
      deadOrigins_[task.origin] = answer.error;
      robots_[task.origin] = RobotsRules();
      return;
    }
    Fail(task, answer.error, 0);
    return;
  }
  const int status = answer.status;
  // A 5xx is retried once, at the front; a second 5xx goes on to Fail below.
  if (status >= 500 && task.attempt == 0) {
    Task again = task;
    again.attempt = 1;
    urgent_.push_front(std::move(again));
    return;
  }
  // A 304 is not followed as a redirect and is taken as an answer.
  if (status >= 300 && status < 400 && status != 304) {
    const auto next = answer.location.empty() ? std::nullopt
                                              : PageAddress::Resolve(task.address, answer.location);
    // A redirect of robots.txt is followed only within the same site key and the redirect bound;
    // otherwise the origin gets allow-all rules.
    if (task.kind == Kind::kRobots) {
      // Rules that live on another host are not this host's.
      if (next && task.hops < bounds_.maxRedirects &&
          PageAddress::SiteKey(*next) == PageAddress::SiteKey(task.address)) {
        Task step{*next, Kind::kRobots, 0, task.hops + 1};
        step.origin = task.origin;
        urgent_.push_front(std::move(step));
      } else {
        robots_[task.origin] = RobotsRules();
      }
      return;
    }
    if (!next) {
      Fail(task,
           answer.location.empty() ? "переадресация без адреса"
                                   : "переадресация не на http(s): " + answer.location,
           status);
      return;
    }
    if (task.hops >= bounds_.maxRedirects) {
      Fail(task, "больше " + std::to_string(bounds_.maxRedirects) + " переадресаций", status);
      return;
    }
    Redirected(task, *next, status);
    return;
  }
  if (task.kind == Kind::kRobots) {
    TakeRobots(task, answer);
    return;
  }
  if (status >= 500) {
    Fail(task, CheckText::StatusReason(status), status);
    return;
  }
  // A start or home page with any status under 500, 4xx included, counts as the site answering.
  if (task.kind == Kind::kStart || task.kind == Kind::kHome) siteAnswered_ = true;
  // A pending record takes only the status and never reads the body.
  if (pending_) {
    lastStatus_ = status;
    if (task.kind == Kind::kStart) StartEnded(task.address);
    return;
  }
  if (status >= 400) {
    Fail(task, CheckText::StatusReason(status), status);
    return;
  }
  if (!answer.bodyRead) {
    Fail(task, "не страница HTML (" + answer.contentType + ")", status);
  } else if (task.kind == Kind::kSitemap) {
    TakeSitemap(task, answer);
  } else {
    if (task.kind == Kind::kStart) lastStatus_ = status;
    TakePage(task, answer);
    // StartEnded is skipped when the start page itself held the link and ended the look.
    if (task.kind == Kind::kStart && !done_) StartEnded(task.address);
  }
}

void SiteCheck::Redirected(const Task& task, const std::string& next, int status) {
  // The step keeps depth, the linking page and both flags, but attempt starts again at 0, so each
  // step may be retried once.
  Task step{next, task.kind, task.depth, task.hops + 1};
  step.from = task.from;
  step.preferred = task.preferred;
  step.mention = task.mention;
  if (task.kind == Kind::kStart || task.kind == Kind::kHome) {
    if (project_.IsProjectPage(next)) {
      // The record's own address leads to the project: through a redirect, and nothing more.
      siteAnswered_ = true;
      if (!pending_) FoundRedirect(task.address, status);
      if (task.kind == Kind::kStart) StartEnded(task.address);
      return;
    }
    // site_ follows the new host so OnSite accepts its pages; home_ follows once StartEnded gets
    // the final address.
    if (PageAddress::SiteKey(next) != site_) {
      // The catalogue moved: its pages are now those of the new host.
      moved_ = "каталог переехал на " + PageAddress::Home(next);
      site_ = PageAddress::SiteKey(next);
    }
    urgent_.push_front(std::move(step));
    return;
  }
  // Any other redirect stays on the host it began on (a note's address may be on any host).
  const std::string& host = task.kind == Kind::kNote ? PageAddress::SiteKey(task.address) : site_;
  if (!host.empty() && PageAddress::SiteKey(next) == host) {
    // A page redirecting to an address already seen or queued is dropped, so two links leading to
    // one page fetch it once.
    if (task.kind == Kind::kPage && !MarkSeen(next)) return;
    urgent_.push_front(std::move(step));
    return;
  }
  if (project_.IsProjectPage(next)) {
    // When from names a page in read_, that page holding the link is reported, not the redirecting
    // address.
    const bool link = task.from >= 0 && static_cast<std::size_t>(task.from) < read_.size();
    FoundRedirect(link ? read_[static_cast<std::size_t>(task.from)].address : task.address,
                  link ? read_[static_cast<std::size_t>(task.from)].status : status);
    return;
  }
  // A walked page whose redirect leaves the host is dropped with no error.
  if (task.kind == Kind::kNote) Fail(task, "переадресация на другой сайт: " + next, status);
}

void SiteCheck::FoundRedirect(const std::string& page, int status) {
  // Only the first redirect found is kept.
  if (!redirectAt_.empty()) return;
  redirectAt_ = page;
  redirectStatus_ = status;
}

void SiteCheck::TakeRobots(const Task& task, const HttpClient::Answer& answer) {
  // A missing robots.txt (4xx) allows everything; so does one that is no text at all.
  if (answer.status >= 200 && answer.status < 300 && answer.bodyRead &&
      answer.contentType != "text/html")
    robots_[task.origin] = RobotsRules::Parse(answer.body);
  else
    robots_[task.origin] = RobotsRules();
}

void SiteCheck::TakePage(const Task& task, const HttpClient::Answer& answer) {
  const HtmlDocument document(answer.body);
  std::string base = task.address;
  // A base href changes what relative links resolve against; one that does not resolve leaves the
  // page's own address.
  if (const std::string written = document.BaseHref(); !written.empty())
    base = PageAddress::Resolve(task.address, written).value_or(task.address);
  // This page's index in read_, carried by its links so a redirect found later can name the page.
  const int from = static_cast<int>(read_.size());
  read_.push_back({task.address, answer.status});
  const bool deeper = task.depth < bounds_.maxDepth;
  bool found = false;
  document.VisitLinks([&](const HtmlDocument::Link& link) {
    // Once a followed link to the project is found, the remaining links are skipped.
    if (found) return;
    const auto target = PageAddress::Resolve(base, link.href);
    if (!target) return;
    if (project_.IsProjectPage(*target)) {
      // A nofollow link does not end the walk: only its first page is kept, and a followed link
      // found later still wins in Finding.
      if (link.follow) {
        found = true;
        return;
      }
      if (nofollowAt_.empty()) {
        nofollowAt_ = task.address;
        nofollowStatus_ = answer.status;
      }
      return;
    }
    if (!OnSite(*target)) return;
    // Only links on the catalogue's own site reach this test; an off-site link is never queued.
    if (project_.CarriedBy(*target)) {
      FoundRedirect(task.address, answer.status);
      return;
    }
    // At maxDepth nothing is queued; where the target origin's rules are already known, a
    // disallowed link is dropped here rather than in Pick.
    if (!deeper || target->size() > kMaxAddress) return;
    const std::string origin = PageAddress::Origin(*target);
    const auto robots = robots_.find(origin);
    if (robots != robots_.end() && !robots->second.Allows(PageAddress::PathAndQuery(*target)))
      return;
    Task page{*target, Kind::kPage, task.depth + 1};
    page.from = from;
    // A link naming the project may be its entry or the catalogue's redirect to it.
    page.mention = project_.MentionedBy(*target) || project_.MentionedBy(link.text);
    // What a listing of new sites lists is where a new entry's page is.
    page.preferred = (task.preferred && task.depth >= 1) || Preferred(*target, link.text);
    Queue(std::move(page));
  });
  if (found) Found(Verdict::kYes, task.address, answer.status);
}

void SiteCheck::TakeSitemap(const Task& task, const HttpClient::Answer& answer) {
  const HtmlDocument document(answer.body);
  // A sitemap index plans more sitemaps within maxSitemaps; an ordinary sitemap lists pages.
  const bool index = document.HasElement("sitemapindex");
  std::vector<std::string> first, later;
  for (const std::string& loc : document.Texts("loc")) {
    const auto address = PageAddress::Resolve(task.address, loc);
    // Only the catalogue's own pages and sitemaps: an entry on another host is not fetched.
    if (!address || !OnSite(*address)) continue;
    if (index) {
      if (sitemaps_ < bounds_.maxSitemaps) {
        ++sitemaps_;
        plan_.push_back({*address, Kind::kSitemap, 1});
      }
      continue;
    }
    if (address->size() > kMaxAddress || Seen(*address)) continue;
    (project_.MentionedBy(*address) ? first : later).push_back(*address);
  }
  // Mentioning addresses go ahead of the rest, the list stops at maxPages addresses, and MarkSeen
  // keeps duplicates out.
  for (auto* list : {&first, &later})
    for (const std::string& address : *list) {
      if (static_cast<int>(sitemapPages_.size()) >= bounds_.maxPages) return;
      if (MarkSeen(address)) sitemapPages_.push_back(address);
    }
}

SiteFinding SiteCheck::Finding() const {
  SiteFinding finding;
  finding.number = number_;
  finding.address = CheckText::Printable(address_);
  finding.pages = pages_;
  finding.keptBytes = keptPeak_;
  // What the look could not keep for the bound on memory may hold a better link.
  const std::string dropped =
      dropped_ > 0 ? "ссылок не проверено сверх предела памяти: " + std::to_string(dropped_) : "";
  const auto note = [this, &dropped](std::string text, bool complete) {
    // The dropped note joins only a verdict that may hide a better link (nofollow, redirect, no
    // link), while the move note leads every verdict's text.
    if (!complete && !dropped.empty()) text = text.empty() ? dropped : text + "; " + dropped;
    if (!moved_.empty()) text = text.empty() ? moved_ : moved_ + "; " + text;
    return CheckText::Printable(text);
  };
  // The order sets precedence: a link found, a pending record's answer, a nofollow link, a
  // redirect, an unreachable site, and last no link.
  if (found_) {
    finding.verdict = *found_;
    finding.where = note(foundAt_, true);
    finding.status = foundStatus_;
  } else if (pending_) {
    finding.verdict = siteAnswered_ ? Verdict::kAlive : Verdict::kUnreachable;
    finding.where = note(siteAnswered_ ? start_ : lastError_, true);
    finding.status = lastStatus_;
  } else if (!nofollowAt_.empty()) {
    finding.verdict = Verdict::kNofollow;
    finding.where = note(nofollowAt_, false);
    finding.status = nofollowStatus_;
  } else if (!redirectAt_.empty()) {
    finding.verdict = Verdict::kRedirect;
    finding.where = note(redirectAt_, false);
    finding.status = redirectStatus_;
  } else if (!siteAnswered_) {
    finding.verdict = Verdict::kUnreachable;
    finding.where = note(lastError_.empty() ? stopped_ : lastError_, true);
    finding.status = lastStatus_;
  } else {
    finding.verdict = Verdict::kNo;
    std::string why =
        stopped_.empty() ? "просмотрено страниц: " + std::to_string(pages_) : stopped_;
    if (!lastError_.empty()) why += "; " + lastError_;
    finding.where = note(why, false);
    finding.status = lastStatus_;
  }
  return finding;
}

}  // namespace tarvik
