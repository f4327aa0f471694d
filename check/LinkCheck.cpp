/*
 * Checks many records on the GLib main loop. Start fills the queue and arms a wake. Each wake runs
 * Pump, which moves records into the active list up to sitesAtOnce and asks each idle site for its
 * next address. It sends that address only when the address's origin is free and past its nextAt.
 * Each answer frees the origin, sets its next time from the spacing or the Crawl-delay, and wakes
 * Pump again. A site with nothing more to fetch is ended and reported, and Finish reports the end
 * once the queue and active list are both empty.
 */
#include "check/LinkCheck.h"

#include <glib.h>

#include <algorithm>

#include "check/PageAddress.h"

namespace tarvik {

LinkCheck::LinkCheck(const ProjectSite& project, CheckOptions options)
    : project_(project), options_(std::move(options)) {}

// The wake is disconnected first so no pending timeout calls Pump on a dead object. The client
// goes while the members its callbacks touch still exist.
LinkCheck::~LinkCheck() {
  wake_.disconnect();
  client_.reset();
}

std::string LinkCheck::UserAgent() { return std::string("Tarvik/") + TARVIK_VERSION; }

// The first Pump is deferred to the main loop, so Start returns before any signal is emitted.
void LinkCheck::Start(std::vector<CheckItem> items) {
  client_ = std::make_unique<HttpClient>(UserAgent(), options_.limits, options_.proxy);
  queue_.assign(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  total_ = static_cast<int>(queue_.size());
  ended_ = 0;
  running_ = true;
  SchedulePump(0);
}

// Guarding on running_ keeps signal_finished to one emission per run.
void LinkCheck::Cancel() {
  if (!running_) return;
  Finish(true);
}

void LinkCheck::Finish(bool cancelled) {
  running_ = false;
  wake_.disconnect();
  wakeArmed_ = false;
  queue_.clear();
  active_.clear();
  origins_.clear();
  // Answers still under way are dropped with the client.
  client_.reset();
  finished_.emit(cancelled);
}

// Only one timeout is ever armed, at the earliest time asked for. If a wake is armed for now+500
// ms, a call with 0 re-arms it at now, while a call with 800 leaves it as it is.
void LinkCheck::SchedulePump(int ms) {
  const Clock::time_point at = Clock::now() + std::chrono::milliseconds(ms);
  if (wakeArmed_ && wakeAt_ <= at) return;
  wake_.disconnect();
  wakeAt_ = at;
  wakeArmed_ = true;
  wake_ = Glib::signal_timeout().connect(
      [this] {
        // Cleared before Pump, so the SchedulePump calls Pump makes can arm a new wake. Returning
        // false makes the timeout fire once.
        wakeArmed_ = false;
        Pump();
        return false;
      },
      static_cast<unsigned>(std::max(ms, 0)));
}

void LinkCheck::End(std::size_t index) {
  // A copy is taken before the erase so the site lives long enough for Finding().
  const std::shared_ptr<Active> active = active_[index];
  active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(index));
  ++ended_;
  siteDone_.emit(active->site->Finding());
  // A siteDone handler may have cancelled the run; progress is then not emitted.
  if (!running_) return;
  progress_.emit(ended_, total_);
}

void LinkCheck::Pump() {
  // pumping_ stops a Pump started from within this one.
  if (!running_ || pumping_) return;
  pumping_ = true;
  const Clock::time_point now = Clock::now();
  std::optional<Clock::time_point> soonest;
  while (static_cast<int>(active_.size()) < options_.sitesAtOnce && !queue_.empty()) {
    CheckItem item = std::move(queue_.front());
    queue_.pop_front();
    auto active = std::make_shared<Active>();
    active->site = std::make_unique<SiteCheck>(item.number, item.address, item.notes, item.pending,
                                               project_, options_.bounds);
    active->started = now;
    active_.push_back(std::move(active));
  }
  for (std::size_t i = 0; running_ && i < active_.size();) {
    const std::shared_ptr<Active> active = active_[i];
    if (active->busy) {
      ++i;
      continue;
    }
    if (now - active->started > std::chrono::milliseconds(options_.siteLimitMs))
      active->site->Stop("время на сайт вышло");
    // An address held back by its origin is kept here across passes, so it is neither lost nor
    // asked for again.
    if (!active->waiting) active->waiting = active->site->Next();
    if (!active->waiting) {
      // After the erase, index i no longer points where it did, so this pass stops and a fresh one
      // is scheduled.
      End(i);
      // A freed place takes the next record at once.
      pumping_ = false;
      SchedulePump(0);
      return;
    }
    const std::string origin = PageAddress::Origin(*active->waiting);
    Origin& gate = origins_[origin];
    if (gate.busy || gate.nextAt > now) {
      // A busy origin gives no wake time, because its answer calls SchedulePump itself.
      if (!gate.busy && (!soonest || gate.nextAt < *soonest)) soonest = gate.nextAt;
      ++i;
      continue;
    }
    gate.busy = true;
    active->busy = true;
    const std::string address = std::move(*active->waiting);
    active->waiting.reset();
    const Clock::time_point asked = Clock::now();
    // Capturing the shared_ptr keeps the Active alive until the answer arrives, even after Finish
    // clears active_.
    client_->Get(address, [this, active, origin, asked](const HttpClient::Answer& answer) {
      active->busy = false;
      active->site->Take(answer);
      // The spacing runs from the moment one request went out (after its connection was made)
      // to the next one, so a slow answer is part of it; a Crawl-delay in the robots.txt just
      // read counts already.
      const Clock::time_point now = Clock::now();
      Clock::time_point sent = asked;
      // sentUs is read as a g_get_monotonic_time stamp and moved onto Clock by its age. Example:
      // an answer comes 900 ms after asked, with sentUs 700 ms old. Then sent is asked+200, so
      // with 250 ms spacing nextAt is asked+450, which has already passed.
      if (answer.sentUs > 0)
        sent = std::max(asked,
                        now - std::chrono::microseconds(g_get_monotonic_time() - answer.sentUs));
      Origin& gate = origins_[origin];
      gate.busy = false;
      int delay = options_.spacingMs;
      if (const auto crawl = active->site->CrawlDelayMs(origin)) delay = std::max(delay, *crawl);
      gate.nextAt = sent + std::chrono::milliseconds(delay);
      SchedulePump(0);
    });
    ++i;
  }
  if (running_ && active_.empty() && queue_.empty()) {
    pumping_ = false;
    Finish(false);
    return;
  }
  pumping_ = false;
  if (soonest) {
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(*soonest - Clock::now()).count();
    // The extra millisecond puts the wake after nextAt rather than on it, since the cast
    // truncates.
    SchedulePump(static_cast<int>(std::max<long long>(wait, 0)) + 1);
  }
  // A site near its time limit is woken to end it.
  for (const auto& active : active_) {
    // Each active site asks for a wake at its limit; SchedulePump keeps only the earliest.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(
            active->started + std::chrono::milliseconds(options_.siteLimitMs) - Clock::now())
            .count();
    // One whose time is up and whose request is under way ends when the answer comes.
    if (left > 0) SchedulePump(static_cast<int>(left) + 1);
  }
}

}  // namespace tarvik
