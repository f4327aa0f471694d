#include "formfill/UserInputWatch.h"

namespace tarvik {

namespace {

// Autorepeat of a held key or a page that makes the user press on and on need no more than this.
constexpr std::size_t kMostUnspent = 64;

}  // namespace

void UserInputWatch::Noted(std::int64_t nowUs) {
  Expire(nowUs);
  if (unspent_.size() >= kMostUnspent) unspent_.pop_front();
  unspent_.push_back(nowUs);
}

bool UserInputWatch::Take(std::int64_t nowUs) {
  Expire(nowUs);
  if (unspent_.empty()) return false;
  unspent_.pop_front();
  return true;
}

int UserInputWatch::Unspent(std::int64_t nowUs) {
  Expire(nowUs);
  return static_cast<int>(unspent_.size());
}

void UserInputWatch::Expire(std::int64_t nowUs) {
  // A clock that went back (it is monotonic, but the caller's may not be) spends nothing old.
  while (!unspent_.empty() && (nowUs - unspent_.front() > kWindowUs || unspent_.front() > nowUs)) {
    unspent_.pop_front();
  }
}

}  // namespace tarvik
