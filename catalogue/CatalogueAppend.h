#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "catalogue/Catalogue.h"

namespace tarvik {

// A save that writes only what an Add changed: the new lines at the end of the six column files
// and of the records' identities, the "next" line of the identities and count.rtf, instead of
// the tens of megabytes of a million records. It knows the files as the last save of this store
// left them; whatever it cannot vouch for goes the whole-file way (CatalogueStore). The bytes
// are those a whole save would write.
//
// Crash safety: the changes are first written to the journal ".catalogue-append" (complete, or
// not there at all: it is replaced whole), only then to the files, and the journal goes last. A
// load or save that finds the journal completes the append from it, whatever part of it reached
// the files. Completing, not undoing: each file's last line (the trailing row's, now the new
// record's) is overwritten, so truncating a file back to its old length would not give its old
// bytes; and the new bytes, a few hundred, are what the journal holds anyway. Every write of the
// journal's is at a fixed place, so doing it twice changes nothing.
class CatalogueAppend {
 public:
  static constexpr const char* kJournal = ".catalogue-append";
  // An append larger than this (a list import) goes whole: the journal holds every new byte.
  static constexpr std::size_t kMaxBytes = 1 << 20;

  explicit CatalogueAppend(std::string dataDir) : dataDir_(std::move(dataDir)) {}

  // After a whole save of `catalogue`: what each file holds now. A file that is no regular file
  // of its own (a symbolic link) keeps every later save whole.
  void Written(const Catalogue& catalogue);
  // The next save goes whole (after a load, a failed or stopped save).
  void Forget() { mark_ = 0; }

  // Saves `catalogue` as an append when the files are as this store left them and the grid has
  // only gained rows below the trailing one or filled it since; `countText` is count.rtf's new
  // text. False, with nothing written, when the save must go whole. `stop` is asked as
  // CatalogueStore::SaveOffThread asks it, and ends the append with CatalogueStore::SaveStopped
  // before anything is written. A failure after the journal is in place throws the user's
  // message; the next load or save completes the append.
  bool Save(const Catalogue& catalogue, const std::string& countText,
            const std::function<bool()>& stop);

  // Completes an append that a kill or a failure interrupted; a journal that does not fit the
  // files (their identity changed since) is dropped unused.
  void FinishInterrupted();

 private:
  // One saved file as the last save left it.
  struct OnDisk {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime = {};
    off_t lastLine = 0;  // where the trailing row's line begins (column files)
  };
  static constexpr int kFiles = Catalogue::kColumnCount + 2;

  std::string PathOf(const char* name) const { return dataDir_ + "/" + name; }
  bool Stat(int file, OnDisk& disk) const;
  void Remember(const Catalogue& catalogue);

  std::string dataDir_;
  std::array<OnDisk, kFiles> files_;
  std::uint64_t mark_ = 0;    // the catalogue's MarkWritten at the last save; 0: none to build on
  int rows_ = 0;              // its row count then
  std::size_t nextLine_ = 0;  // the length of the identities' "next" line then
};

}  // namespace tarvik
