#pragma once

#include <set>
#include <string>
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
  // An answer given since.
  void Answered(int number, AnswerLog::Kind kind);
  // The records whose sites the last check found unreachable, in place of those before; only
  // the pending ones among them show it.
  void MarkUnreachable(std::set<int> numbers) { unreachable_ = std::move(numbers); }
  const std::set<int>& Unreachable() const { return unreachable_; }

  // The state of grid row `row` (record `row`); the header and the trailing row are pending.
  State Of(int row) const;

  // «ожидает», «отложен», «зарегистрирован», «не буду», «недоступен» (UTF-8).
  static const char* Word(State state);
  // What the word means, for a screen reader and the tooltip; empty when the word says it all.
  static const char* Description(State state);

 private:
  const Catalogue& catalogue_;
  // By record number: whether its last answer was «не буду».
  std::vector<bool> refused_;
  std::set<int> unreachable_;
};

}  // namespace tarvik
