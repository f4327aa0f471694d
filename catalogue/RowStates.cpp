#include "catalogue/RowStates.h"

#include "catalogue/Records.h"

namespace tarvik {

void RowStates::Load(const std::vector<AnswerLog::Entry>& entries) {
  refused_.clear();
  for (const auto& entry : entries) Answered(entry.number, entry.kind);
}

void RowStates::Answered(int number, AnswerLog::Kind kind) {
  if (number < 1 || number > Catalogue::kMaxRecords) return;
  if (static_cast<size_t>(number) >= refused_.size()) {
    if (kind != AnswerLog::Kind::kRefused) return;
    refused_.resize(number + 1, false);
  }
  refused_[number] = kind == AnswerLog::Kind::kRefused;
}

RowStates::State RowStates::Of(int row) const {
  if (row < 1 || row + 1 >= catalogue_.RowCount()) return State::kPending;
  switch (Records::StateOf(catalogue_.Cell(Catalogue::kDate, row))) {
    case RecordState::kPending:
      return unreachable_.count(row) ? State::kUnreachable : State::kPending;
    case RecordState::kDeclined:
      return State::kPostponed;
    case RecordState::kDone:
      break;
  }
  const bool refused = static_cast<size_t>(row) < refused_.size() && refused_[row];
  return refused ? State::kRefused : State::kRegistered;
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
