#include "browser/SubmissionWalk.h"

#include <string>

#include "browser/PendingSearch.h"
#include "browser/Unit2.h"
#include "text/AnsiCodec.h"

namespace tarvik {

const char* const SubmissionWalk::kNoneLeft = "Необработанных сайтов больше нет.";

SubmissionWalk::SubmissionWalk(Catalogue& base, Gtk::Entry& Edit2, Gtk::ComboBoxText& CBURL,
                               std::function<void()> navigateAll)
    : base_(base), Edit2_(Edit2), CBURL_(CBURL), navigateAll_(std::move(navigateAll)) {}

std::optional<int> SubmissionWalk::FindPending(const Catalogue& base, int from) {
  return PendingSearch::Find(base, from);
}

void SubmissionWalk::NoneLeft() {
  // The counter, WalkRow and the address box stay: a later press searches on from WalkRow and
  // reaches sites added meanwhile.
  notice_.emit(kNoneLeft);
}

void SubmissionWalk::ShowRow(int row) {
  if (Gtk::Entry* entry = CBURL_.get_entry())
    entry->set_text(AnsiCodec::ToUtf8(base_.Cell(Catalogue::kUrl, row)));
}

bool SubmissionWalk::AskAboutCurrentRow() {
  // The answers write the row the counter names, so the dialog opens only while the counter
  // shows the current row, a record row still waiting for its answer. After the end of the list
  // the current row has been answered already and is not asked about again.
  if (!dialog_) return false;
  if (Edit2_.get_text() != std::to_string(WalkRow)) return false;
  if (WalkRow < 1 || WalkRow > base_.RowCount() - 2) return false;
  if (base_.Cell(Catalogue::kDate, WalkRow) != Catalogue::kPending) return false;

  dialog_->Ask(CBURL_.get_entry_text(), AnsiCodec::ToUtf8(base_.Cell(Catalogue::kType, WalkRow)),
               AnsiCodec::ToUtf8(base_.Cell(Catalogue::kNotes, WalkRow)));
  return true;
}

void SubmissionWalk::BitBtn3Click() {
  if (!WalkStarted) {
    const auto row = FindPending(base_, WalkRow);
    if (!row) return NoneLeft();
    WalkRow = *row;
    ShowRow(WalkRow);
    navigateAll_();
    Edit2_.set_text(std::to_string(WalkRow));
    WalkStarted = true;
    return;
  }

  AskAboutCurrentRow();
  // An answered row is no longer pending and is passed over; one left unanswered (the close box)
  // is found again, so its site is loaded once more.
  const auto row = FindPending(base_, WalkRow);
  if (!row) return NoneLeft();
  WalkRow = *row;
  Edit2_.set_text(std::to_string(WalkRow));
  ShowRow(WalkRow);
  navigateAll_();
}

}  // namespace tarvik
