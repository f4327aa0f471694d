#pragma once

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "catalogue/AnswerLog.h"
#include "catalogue/Catalogue.h"

namespace tarvik {

// The state the grid shows for each record. The date cell tells a pending record and one put
// off in this run; of the records dealt with, the last answer in the answer log tells «не буду»
// from a registration, which the date cell cannot; of the pending ones, the last check of the
// catalogue's sites tells those that did not answer.
class RowStates {
 public:
  enum class State { kPending, kPostponed, kRegistered, kRefused, kUnreachable };

  explicit RowStates(const Catalogue& catalogue) : catalogue_(catalogue) {}

  // The log's answers, the last one of each record counting.
  void Load(const std::vector<AnswerLog::Entry>& entries);
  // An answer given since to the record with identity `id`.
  void Answered(RecordId id, AnswerLog::Kind kind);
  // The records whose sites the last check found unreachable, in place of those before; only
  // the pending ones among them show it.
  void MarkUnreachable(std::set<RecordId> ids) { unreachable_ = std::move(ids); }
  const std::set<RecordId>& Unreachable() const { return unreachable_; }

  // The state of grid row `row` (record `row`); the header and the trailing row are pending.
  State Of(int row) const;

  // «ожидает», «отложен», «зарегистрирован», «не буду», «недоступен» (UTF-8).
  static const char* Word(State state);
  // What the word means, for a screen reader and the tooltip; empty when the word says it all.
  static const char* Description(State state);

 private:
  const Catalogue& catalogue_;
  // By identity, so that an answer stays with its record whatever its number becomes: the
  // records whose last answer was «не буду».
  std::unordered_set<RecordId> refused_;
  std::set<RecordId> unreachable_;
};

}  // namespace tarvik
