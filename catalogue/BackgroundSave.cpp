#include "catalogue/BackgroundSave.h"

#include <exception>
#include <utility>

namespace tarvik {

BackgroundSave::BackgroundSave(CatalogueStore& store, Catalogue& catalogue, Done done)
    : store_(store), catalogue_(catalogue), done_(std::move(done)) {
  ended_.connect(sigc::mem_fun(*this, &BackgroundSave::Ended));
  catalogue_.SetSaving(true);
  worker_ = std::thread([this] {
    try {
      store_.SaveOffThread(
          catalogue_, [this](const std::string& message) { notice_ = message; },
          [this] { return stop_.load(); });
    } catch (const CatalogueStore::SaveStopped&) {
      stopped_ = true;
    } catch (const std::exception& e) {
      failure_ = e.what();
    } catch (...) {
      failure_ = "Stream write error";
    }
    ended_.emit();
  });
}

BackgroundSave::~BackgroundSave() {
  // Nothing more is begun once the owner lets go: the worker ends at its next file, before it
  // would commit (the old files then stay), and only then is it joined.
  stop_ = true;
  if (worker_.joinable()) worker_.join();
  catalogue_.SetSaving(false);
}

void BackgroundSave::Ended() {
  worker_.join();
  running_ = false;
  catalogue_.SetSaving(false);
  if (!notice_.empty()) store_.signal_notice().emit(notice_);
  // `done` may end this object: nothing of it is used after the call.
  Done done = std::move(done_);
  const std::string failure = failure_;
  const bool stopped = stopped_;
  done(failure, stopped);
}

}  // namespace tarvik
