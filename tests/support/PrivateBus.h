#pragma once

#include <string>
#include <vector>

namespace tarvik::test {

// A session bus of the test's own on which no service can be started: there the Secret Service
// is missing, as on a desktop without a keyring.
class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  const std::string& Address() const { return address_; }

 private:
  std::string dir_;
  std::string address_;
  int pid_ = -1;
};

// Runs tests of this same program in a fresh process (so that nothing connected to a bus in
// this one is inherited) with `env` ("NAME=value") added to the environment and
// TARVIK_CHILD_TEST=1 set. Returns whether they passed; `output` gets what they printed.
bool RunChildTests(const std::string& filter, const std::vector<std::string>& env,
                   std::string* output);

// For the tests that only RunChildTests should run.
bool InChildTest();

}  // namespace tarvik::test
