/*
 * Helpers that run LinkCheck against local test servers: Options gives short limits and routes
 * every request through the `web` server as a proxy, and Run drives a check on a GLib main loop
 * until it finishes or a guard timer fires. The findings come back sorted by record number. Done
 * and Pending build the two kinds of CheckItem that tests hand to Run.
 */
#include "tests/check/CheckSites.h"

#include <glibmm/main.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace tarvik::test {

CheckOptions CheckSites::Options() const {
  CheckOptions options;
  options.spacingMs = 0;
  options.limits.connectMs = 2000;
  options.limits.responseMs = 2000;
  // Every request goes through `web` as a proxy, so named hosts reach the loopback server without
  // any name lookup.
  options.proxy = "http://127.0.0.1:" + std::to_string(web.Port());
  return options;
}

std::vector<SiteFinding> CheckSites::Run(const ProjectSite& project, std::vector<CheckItem> items,
                                         const CheckOptions& options, int guardMs) const {
  LinkCheck check(project, options);
  std::vector<SiteFinding> findings;
  // Both handlers are connected before Start, so no finding or end signal is missed if they come
  // early.
  check.signal_site_done().connect(
      [&findings](const SiteFinding& finding) { findings.push_back(finding); });
  const Glib::RefPtr<Glib::MainLoop> loop = Glib::MainLoop::create();
  bool ended = false;
  check.signal_finished().connect([&](bool) {
    ended = true;
    loop->quit();
  });
  check.Start(std::move(items));
  // The guard quits the loop after `guardMs` even when the check never ends; returning false fires
  // it only once.
  sigc::connection guard = Glib::signal_timeout().connect(
      [&] {
        loop->quit();
        return false;
      },
      static_cast<unsigned>(guardMs));
  // If the check already finished during Start, the loop is not run, since nothing would quit it
  // before the guard.
  if (!ended) loop->run();
  guard.disconnect();
  EXPECT_TRUE(ended) << "the check did not end";
  // Findings may arrive in any order, so they are sorted by record number for stable comparison.
  std::sort(findings.begin(), findings.end(),
            [](const SiteFinding& a, const SiteFinding& b) { return a.number < b.number; });
  return findings;
}

// Done and Pending differ in the last field, false or true, and Pending carries no notes.
CheckItem CheckSites::Done(int number, const std::string& address, const std::string& notes) {
  return {number, address, notes, false};
}

CheckItem CheckSites::Pending(int number, const std::string& address) {
  return {number, address, {}, true};
}

}  // namespace tarvik::test
