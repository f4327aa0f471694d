#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Catalogue.h"

namespace tarvik {

// The records' identities beside the seven catalogue files, saved with them in one journaled
// save: a first line that names the file, a line "next<TAB>N" with the identity the next new
// record gets, then one identity per record in number order. Plain ASCII, LF line ends.
class RecordIdFile {
 public:
  static constexpr const char* kFileName = "record-ids";
  // Where the "next" line begins (the first line's length): all an Add changes before the end.
  static constexpr std::size_t kNextLineAt = 18;
  // The "next" line, its LF included.
  static std::string NextLine(RecordId next);

  // The file's text for the catalogue's records, a piece at a time (about a megabyte each), so
  // that a million records need no second copy in memory.
  class Text {
   public:
    explicit Text(const Catalogue& catalogue) : catalogue_(catalogue) {}
    bool Next(std::string& piece);

   private:
    const Catalogue& catalogue_;
    int row_ = 0;  // 0: the header lines are still to come
  };

  struct Reading {
    std::vector<RecordId> ids;  // one per record
    RecordId next = 0;
  };
  // The identities of `records` records, or nothing when `bytes` is not such a file, holds
  // another number of records, repeats an identity or gives one out of order (only a hand or a
  // program that knows nothing of it writes that way).
  static std::optional<Reading> Parse(std::string_view bytes, std::size_t records);
  // A record's identity as the side files write it: decimal digits only, never 0.
  static std::optional<RecordId> IdFrom(std::string_view digits);
  // The "next" line's identity of a file that Parse refused, 0 when it has none.
  static RecordId NextOf(std::string_view bytes);
};

}  // namespace tarvik
