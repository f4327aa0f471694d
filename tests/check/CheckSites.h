#pragma once

#include <string>
#include <vector>

#include "check/LinkCheck.h"
#include "tests/support/HttpServer.h"

namespace tarvik::test {

// Catalogue sites on loopback for the check's tests. `web` answers every named host
// ("http://cat.test/...") as the check's proxy, so its routes are whole addresses; sites that
// must fail for real (a refused port, a slow answer) are plain 127.0.0.1 servers.
struct CheckSites {
  HttpServer web;

  // Quick bounds for tests: no spacing to wait for, short deadlines.
  CheckOptions Options() const;
  // Runs the look on the main loop to its end (failing the test after `guardMs`); the findings
  // by record number.
  std::vector<SiteFinding> Run(const ProjectSite& project, std::vector<CheckItem> items,
                               const CheckOptions& options, int guardMs = 60000) const;
  // A done record of a site with only its start address.
  static CheckItem Done(int number, const std::string& address, const std::string& notes = {});
  static CheckItem Pending(int number, const std::string& address);
};

// The project of the tests.
inline constexpr const char* kProject = "http://tarvik.example/";

}  // namespace tarvik::test
