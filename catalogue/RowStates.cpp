/*
 * Derives a row's grid state from three sources: the marker in the record's date cell, the
 * identities whose last logged answer was «не буду», and the identities the last check found
 * unreachable. The date cell decides first, and each set only refines the case it applies to.
 */
#include "catalogue/RowStates.h"

#include "catalogue/Records.h"

namespace tarvik {

void RowStates::Load(const std::vector<AnswerLog::Entry>& entries) {
  // Cleared first so that a reload replays the log from scratch, and each record's last entry
  // decides.
  refused_.clear();
  for (const auto& entry : entries) Answered(entry.Record(), entry.kind);
}

void RowStates::Answered(RecordId id, AnswerLog::Kind kind) {
  if (kind == AnswerLog::Kind::kRefused) {
    refused_.insert(id);
  } else {
    refused_.erase(id);
  }
}

RowStates::State RowStates::Of(int row) const {
  // Row 0 is the header and row RowCount() - 1 is the trailing row: with five rows, only rows 1 to
  // 3 are records.
  if (row < 1 || row + 1 >= catalogue_.RowCount()) return State::kPending;
  switch (Records::StateOf(catalogue_.Cell(Catalogue::kDate, row))) {
    case RecordState::kPending:
      return unreachable_.count(catalogue_.IdOf(row)) ? State::kUnreachable : State::kPending;
    case RecordState::kDeclined:
      return State::kPostponed;
    case RecordState::kDone:
      break;
  }
  return refused_.count(catalogue_.IdOf(row)) ? State::kRefused : State::kRegistered;
}

const char* RowStates::Word(State state) {
  switch (state) {
    case State::kPending:
      return "ожидает";
    case State::kPostponed:
      return "отложен";
    case State::kRegistered:
      return "зарегистрирован";
    case State::kRefused:
      return "не буду";
    case State::kUnreachable:
      return "недоступен";
  }
  return "";
}

const char* RowStates::Description(State state) {
  if (state == State::kUnreachable)
    return "ещё не пройден, но сайт каталога не ответил при последней проверке";
  return "";
}

}  // namespace tarvik
