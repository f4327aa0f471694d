#pragma once

#include <map>
#include <string>

#include "catalogue/Catalogue.h"

namespace tarvik {

// Which variant of the profile's texts each catalogue got while the fill takes them in turn, so
// that a record filled again gets the same title and description it got before. Kept in
// variants.tsv of the data folder, keyed by the record's identity (which follows it through
// deletions and undo): a first line "next<TAB>N" with the turn the next record gets, then one
// line "<identity><TAB><turn>" per record. Replaced whole, so a kill leaves the old file or the
// new one.
class RecordVariants {
 public:
  static constexpr const char* kFileName = "variants.tsv";

  explicit RecordVariants(std::string path) : path_(std::move(path)) {}

  // Reads the file; damaged lines are skipped, a missing file is no turns given yet.
  void Load();
  // The record's turn: the one it got before, or the next one, which it then keeps (the file is
  // written). Throws std::runtime_error with the message for the user when the file cannot be
  // written; nothing is kept then.
  int TurnOf(RecordId id);
  // The turn the record got, -1 when none.
  int Kept(RecordId id) const;

 private:
  void Write(const std::map<RecordId, int>& turns, int next) const;

  std::string path_;
  std::map<RecordId, int> turns_;
  int next_ = 0;
};

}  // namespace tarvik
