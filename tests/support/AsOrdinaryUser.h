#pragma once

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace tarvik::test {

// Drops root's power to ignore permissions for a scope, so that "cannot read" and "cannot
// write" are the real conditions when the tests run as root. The test's directory must be
// reachable by another user.
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() : wasRoot_(::geteuid() == 0) {
    // The group first: root's group would otherwise pick the group bits instead of others'.
    if (wasRoot_ && (::setegid(65534) != 0 || ::seteuid(65534) != 0))
      throw std::runtime_error("cannot drop privileges");
  }
  ~AsOrdinaryUser() {
    if (wasRoot_ && (::seteuid(0) != 0 || ::setegid(0) != 0)) std::abort();
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

 private:
  bool wasRoot_;
};

}  // namespace tarvik::test
