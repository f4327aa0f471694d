#pragma once

#include <sigc++/signal.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueAppend.h"

namespace tarvik {

// The seven catalogue files on disk: the six column files and count.rtf, all plain text in
// Windows-1251 with CR LF line ends. Failures throw std::runtime_error whose what() is the
// message for the user (UTF-8), naming files without their directory.
class CatalogueStore {
 public:
  // The column files in column order, then the count file.
  static constexpr int kFileCount = Catalogue::kColumnCount + 1;
  static const char* const kFileNames[kFileCount];
  // What a save writes: the seven files, then the records' identities (see RecordIdFile).
  static constexpr int kSavedCount = kFileCount + 1;
  static const char* const kSavedNames[kSavedCount];

  static constexpr long kMaxRecords = Catalogue::kMaxRecords;

  // `dataDir` holds the seven files ("." for the program's current directory).
  explicit CatalogueStore(std::string dataDir);

  // Header texts of row 0 (Windows-1251 bytes); nothing else of the grid changes.
  void SetupGrid(Catalogue& catalogue);

  // Loads the stored catalogue when count.rtf exists. A file that is not a regular one (a FIFO,
  // a device) is refused at once with "Cannot open file". On failure what was loaded before the
  // failing step stays in the grid, and the first later save backs the files up first.
  void LoadCatalogue(Catalogue& catalogue);

  // Writes all seven files to temporary files beside them (each one write, fsync'ed), records
  // their names in the journal file ".catalogue-save", then renames them over the old ones. A
  // failure before the renames leaves every old file as it was and no temporary file; a save
  // killed during the renames is completed by the next LoadCatalogue or SaveCatalogue, so the
  // seven files always come from one save; so is one whose renames failed part-way. A file that
  // is a symbolic link keeps its link: the file it points to is replaced. The count file's first
  // line is the number of records written, whatever the count memo says. Changes nothing in the
  // grid. When the grid has only gained records since this store's last save and the files
  // are still as it left them, the save appends the new lines instead (CatalogueAppend), with
  // the same bytes and its own journal.
  void SaveCatalogue(const Catalogue& catalogue);

  // Thrown by SaveOffThread when `stop` ends it.
  class SaveStopped : public std::runtime_error {
   public:
    SaveStopped() : std::runtime_error("Запись каталога остановлена; файлы остались прежними") {}
  };

  // SaveCatalogue for a worker thread, while nothing changes the catalogue or uses this store:
  // what the save would tell through signal_notice() goes to `tell` instead, to be given on from
  // the main loop. `stop` is asked before each file and before the new files are committed; once
  // it answers true the save ends with SaveStopped and the old files stay as they were.
  void SaveOffThread(const Catalogue& catalogue,
                     const std::function<void(const std::string&)>& tell,
                     const std::function<bool()>& stop);

  // At every close: declined rows become pending again, then the catalogue is saved.
  void CloseTimeWork(Catalogue& catalogue);

  // Told once per run, with a short message naming the folder, when the first save after a
  // failed or skipped load has copied the old files aside. Must not change the catalogue.
  sigc::signal<void(const std::string& utf8Message)>& signal_notice() { return notice_; }

  const std::string& DataDir() const { return dataDir_; }

 private:
  std::string PathOf(const std::string& name) const;
  bool AnyColumnFileExists() const;
  bool CountFileExists() const;
  void BackUpOldFiles(const std::function<void(const std::string&)>& tell);
  void FinishInterruptedSave();
  void LoadIds(Catalogue& catalogue, long records);

  std::string dataDir_;
  sigc::signal<void(const std::string&)> notice_;
  bool loadAttempted_ = false;
  // The files on disk may hold more than the grid does: keep a copy before the first save.
  bool backupNeeded_ = false;
  CatalogueAppend append_;
};

}  // namespace tarvik
