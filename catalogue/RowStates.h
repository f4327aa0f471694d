#pragma once

#include <string>
#include <vector>

#include "catalogue/AnswerLog.h"
#include "catalogue/Catalogue.h"

namespace tarvik {

// The state the grid shows for each record. The date cell tells a pending record and one put
// off in this run; of the records dealt with, the last answer in the answer log tells «не буду»
// from a registration, which the date cell cannot.
class RowStates {
 public:
  enum class State { kPending, kPostponed, kRegistered, kRefused };

  explicit RowStates(const Catalogue& catalogue) : catalogue_(catalogue) {}

  // The log's answers, the last one of each record counting.
  void Load(const std::vector<AnswerLog::Entry>& entries);
  // An answer given since.
  void Answered(int number, AnswerLog::Kind kind);

  // The state of grid row `row` (record `row`); the header and the trailing row are pending.
  State Of(int row) const;

  // «ожидает», «отложен», «зарегистрирован», «не буду» (UTF-8).
  static const char* Word(State state);

 private:
  const Catalogue& catalogue_;
  // By record number: whether its last answer was «не буду».
  std::vector<bool> refused_;
};

}  // namespace tarvik
