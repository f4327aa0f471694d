#include "browser/SubmissionWalk.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "browser/SecretAddress.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/Records.h"
#include "catalogue/RegistrationDate.h"
#include "text/AnsiCodec.h"

namespace tarvik {

const char* const SubmissionWalk::kNoneLeft = "Необработанных сайтов больше нет.";
const char* const SubmissionWalk::kPassedChosen = "Пропущено по выбору «Пропускать»: ";

SubmissionWalk::SubmissionWalk(Catalogue& base, std::function<void(const std::string&)> navigate)
    : base_(base), navigate_(std::move(navigate)) {}

std::string SubmissionWalk::NoneLeftText(int registered, int refused, int postponed) {
  return std::string(kNoneLeft) + " За этот проход: зарегистрировано " +
         std::to_string(registered) + ", отказов («Не буду») " + std::to_string(refused) +
         ", отложено («Нет») " + std::to_string(postponed) + ".";
}

void SubmissionWalk::NoneLeft() {
  // The counter, the row and the address stay: a later press searches on from the row and
  // reaches sites added meanwhile.
  std::string text = NoneLeftText(registered_, refused_, postponed_);
  if (!passed_.empty())
    text += " Пропущено недоступных сайтов: " + std::to_string(passed_.size()) + ".";
  if (!passedChosen_.empty())
    text += std::string(" ") + kPassedChosen + std::to_string(passedChosen_.size()) + ".";
  notice_.emit(text);
}

int SubmissionWalk::NextToVisit(int from) {
  const Records records(base_);
  int row = records.NextPending(from);
  while (row != 0) {
    if (passOver_ && passOver_(row)) {
      passed_.insert(base_.IdOf(row));
    } else if (passOverChosen_ && passOverChosen_(row)) {
      passedChosen_.insert(base_.IdOf(row));
    } else {
      break;
    }
    row = records.NextPending(row + 1);
  }
  return row;
}

void SubmissionWalk::MoveTo(int row) {
  row_ = row;
  currentGone_ = false;
  address_ = AnsiCodec::ToUtf8(base_.Cell(Catalogue::kUrl, row));
}

bool SubmissionWalk::AskAboutCurrentRow(const std::string& reached) {
  // The answer goes to the record the counter names, so the dialog opens only while the counter
  // shows the current row, a record still waiting for its answer. After the end of the list the
  // current row has been answered already and is not asked about again.
  const Records records(base_);
  if (!ask_ || counter_ != row_ || !records.Has(row_) || !records.IsPending(row_)) return false;
  WalkQuestion question;
  question.number = row_;
  question.address = reached;
  question.type = AnsiCodec::ToUtf8(base_.Cell(Catalogue::kType, row_));
  question.notes = AnsiCodec::ToUtf8(base_.Cell(Catalogue::kNotes, row_));
  if (reading_) reading_(question);
  Answer(row_, ask_(question));
  return true;
}

void SubmissionWalk::Answer(int number, const WalkReply& reply) {
  if (reply.answer == WalkAnswer::kNone) return;
  // Only a record takes an answer: never the header row or the trailing row.
  if (!Records(base_).Has(number)) throw std::runtime_error("Grid index out of range");
  if (reply.answer == WalkAnswer::kNo) {
    const std::string kept = AnsiCodec::ToUtf8(base_.Cell(Catalogue::kUrl, number));
    Records::SetDeclined(base_, number);
    ++postponed_;
    answered_.emit(number, kept, reply.answer);
    return;
  }
  std::string address = reply.address;
  if (password_) {
    address = SecretAddress::Keepable(reply.address, password_());
    if (address != reply.address) status_.emit(SecretAddress::CutText(address));
  }
  std::string url = CatalogueEntry::ToCell(address, "Адрес");
  std::string type = CatalogueEntry::ToCell(reply.type, "Тип");
  std::string notes = CatalogueEntry::ToCell(reply.notes, "Заметки");
  std::string date = RegistrationDate::TodayCell();
  base_.SetCell(Catalogue::kUrl, number, std::move(url));
  base_.SetCell(Catalogue::kType, number, std::move(type));
  base_.SetCell(Catalogue::kNotes, number, std::move(notes));
  base_.SetCell(Catalogue::kDate, number, std::move(date));
  ++(reply.answer == WalkAnswer::kYes ? registered_ : refused_);
  answered_.emit(number, address, reply.answer);
}

SubmissionWalk::~SubmissionWalk() {
  deleted_.disconnect();
  restored_.disconnect();
}

void SubmissionWalk::Follow(RecordEdits& edits) {
  deleted_.disconnect();
  restored_.disconnect();
  deleted_ =
      edits.signal_deleted().connect([this](const auto& numbers) { RecordsDeleted(numbers); });
  restored_ =
      edits.signal_restored().connect([this](const auto& numbers) { RecordsRestored(numbers); });
}

void SubmissionWalk::RecordsDeleted(const std::vector<int>& numbers) {
  const auto above = [&](int row) {
    return static_cast<int>(std::lower_bound(numbers.begin(), numbers.end(), row) -
                            numbers.begin());
  };
  const auto gone = [&](int row) {
    return std::binary_search(numbers.begin(), numbers.end(), row);
  };
  const int counter = counter_ <= 0 || gone(counter_) ? 0 : counter_ - above(counter_);
  if (row_ > 0 && gone(row_)) currentGone_ = true;
  row_ -= above(row_);
  if (counter != counter_) {
    counter_ = counter;
    changed_.emit();
  }
}

void SubmissionWalk::RecordsRestored(const std::vector<int>& numbers) {
  // A record at `row` moves down by each restored one placed at or above its new place. While
  // the current record is gone, the row is the place it left: one restored there is the walk's
  // next.
  const auto moved = [&](int row, bool atPlaceLeft) {
    if (row <= 0) return row;
    for (int number : numbers) {
      if (number < row || (number == row && !atPlaceLeft)) ++row;
    }
    return row;
  };
  const int counter = moved(counter_, false);
  row_ = moved(row_, currentGone_);
  if (counter != counter_) {
    counter_ = counter;
    changed_.emit();
  }
}

void SubmissionWalk::Next(const std::string& reached) {
  if (!started_) {
    const int row = NextToVisit(row_);
    if (row == 0) return NoneLeft();
    MoveTo(row);
    navigate_(address_);
    counter_ = row_;
    started_ = true;
    changed_.emit();
    return;
  }

  AskAboutCurrentRow(reached);
  // An answered row is no longer pending and is passed over; one left unanswered (the close box)
  // is found again, so its site is loaded once more.
  const int row = NextToVisit(row_);
  if (row == 0) return NoneLeft();
  MoveTo(row);
  counter_ = row_;
  changed_.emit();
  navigate_(address_);
}

}  // namespace tarvik
