#pragma once

#include <glibmm/dispatcher.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueStore.h"

namespace tarvik {

// A catalogue save on a worker thread: the seven files of a million records take a second to
// build and write, and the window goes on painting meanwhile. The catalogue refuses every change
// until the save has ended (Catalogue::SetSaving), so the files come from one state and the
// worker reads cells nobody writes. `done` runs on the main loop once the worker has ended, with
// the failure's message (empty after a save) and whether Stop() ended it; the store's notice, if
// the save has one, is given first, from the main loop too.
class BackgroundSave {
 public:
  using Done = std::function<void(const std::string& failure, bool stopped)>;

  // Starts at once; must be made on the main loop's thread.
  BackgroundSave(CatalogueStore& store, Catalogue& catalogue, Done done);
  // Stops the worker (as Stop() does) and waits for it; `done` is not run then.
  ~BackgroundSave();
  BackgroundSave(const BackgroundSave&) = delete;
  BackgroundSave& operator=(const BackgroundSave&) = delete;

  // Asks the worker to stop: before the new files are committed the old ones stay and the save
  // ends stopped; later, it finishes.
  void Stop() { stop_ = true; }
  bool Running() const { return running_; }

 private:
  void Ended();

  CatalogueStore& store_;
  Catalogue& catalogue_;
  Done done_;
  std::atomic<bool> stop_{false};
  bool running_ = true;
  // Written by the worker before it signals, read on the main loop after.
  std::string failure_;
  std::string notice_;
  bool stopped_ = false;
  Glib::Dispatcher ended_;
  std::thread worker_;
};

}  // namespace tarvik
