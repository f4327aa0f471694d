#pragma once

#include <sigc++/connection.h>
#include <sigc++/signal.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/RecordEdits.h"

namespace tarvik {

// How the user answered the question about one site.
enum class WalkAnswer { kNone, kYes, kNo, kWontDo };

// What the dialog shows: the record and the address reached (UTF-8).
struct WalkQuestion {
  int number = 0;
  std::string address, type, notes;
  // What the catalogue's page answered, when it was read: the dialog's line about it and the
  // button it points to (kNone: nothing suggested).
  std::string answerText{};
  WalkAnswer suggested = WalkAnswer::kNone;
};

// What the dialog gives back: the answer and its three boxes as the user left them (UTF-8).
// kNone is the close box: nothing is written.
struct WalkReply {
  WalkAnswer answer = WalkAnswer::kNone;
  std::string address, type, notes;
};

// The Next button's walk through the catalogue's pending sites: load one, ask about it on the next
// press, move on. It knows no widget: the counter and the address box show Counter() and
// Address(), and the dialog is a function that shows a question and returns the reply.
class SubmissionWalk {
 public:
  using Asker = std::function<WalkReply(const WalkQuestion&)>;

  // `navigate` sends the main browser to an address (UTF-8); a failure it raises leaves the walk
  // where it was, so that the next press tries the same site again.
  SubmissionWalk(Catalogue& base, std::function<void(const std::string&)> navigate);

  // The dialog that asks about the current site. Without one, presses only move on.
  void SetAsker(Asker ask) { ask_ = std::move(ask); }

  // Completes each question with what the catalogue answered, where that was read.
  void SetReading(std::function<void(WalkQuestion&)> reading) { reading_ = std::move(reading); }

  // Where the project's password comes from: an answered address that carries it is written
  // without its query and fragment, and signal_status says so.
  void SetPassword(std::function<std::string()> password) { password_ = std::move(password); }

  // Which pending records the walk passes over (sites the last check found unreachable, while
  // «Пропускать недоступные» is on); the end-of-list text counts them.
  void SetPassOver(std::function<bool(int number)> passOver) { passOver_ = std::move(passOver); }
  // Which pending records the walk passes over for what their catalogues ask (the traits the
  // user chose to skip); counted apart from the unreachable ones.
  void SetPassOverChosen(std::function<bool(int number)> passOver) {
    passOverChosen_ = std::move(passOver);
  }

  // One press of the Next button. `reached` is the address the browser shows now, which the
  // question offers as the one to keep.
  void Next(const std::string& reached);

  // Writes an answer into record `number`: "Да" and "Не буду" the three boxes and today's date,
  // "Нет" the declined marker. Everything is converted before anything is written.
  void Answer(int number, const WalkReply& reply);

  // Follows the user's deletions and their undo in `edits` while both live.
  void Follow(RecordEdits& edits);
  ~SubmissionWalk();

  // Records were deleted (their numbers before, ascending): the row and the counter move up with
  // the records after them. When the current record itself went, the row is where the record
  // after it now stands, which the next press loads, and the counter shows 0 until then.
  void RecordsDeleted(const std::vector<int>& numbers);
  // Deleted records came back at these numbers (ascending): the row and the counter move down,
  // and a current record that was deleted is the next press's site again.
  void RecordsRestored(const std::vector<int>& numbers);

  int Row() const { return row_; }
  bool Started() const { return started_; }
  // The record the counter shows: 0 until the first site was sent to the browser.
  int Counter() const { return counter_; }
  std::string CounterText() const { return std::to_string(counter_); }
  // The address the address box shows for the current record (UTF-8).
  const std::string& Address() const { return address_; }

  // Told after the counter changed; the address goes to the browser through `navigate`.
  sigc::signal<void()>& signal_changed() { return changed_; }
  // Told when no pending site is left up to the last record, with this run's answers.
  sigc::signal<void(const std::string&)>& signal_notice() { return notice_; }
  static const char* const kNoneLeft;
  static std::string NoneLeftText(int registered, int refused, int postponed);
  static const char* const kPassedChosen;

  // Told after an answer was written into the grid: the record, the address written (UTF-8) and
  // the answer, never kNone.
  sigc::signal<void(int, const std::string&, WalkAnswer)>& signal_answered() { return answered_; }
  // A word for the status bar.
  sigc::signal<void(const std::string&)>& signal_status() { return status_; }

  // This run's answers so far.
  int Registered() const { return registered_; }
  int Refused() const { return refused_; }
  int Postponed() const { return postponed_; }

 private:
  bool AskAboutCurrentRow(const std::string& reached);
  void MoveTo(int row);
  void NoneLeft();
  int NextToVisit(int from);

  Catalogue& base_;
  std::function<void(const std::string&)> navigate_;
  Asker ask_;
  std::function<std::string()> password_;
  std::function<void(WalkQuestion&)> reading_;
  std::function<bool(int)> passOver_;
  std::function<bool(int)> passOverChosen_;
  std::set<RecordId> passed_;  // by identity: the rows move when records are deleted
  std::set<RecordId> passedChosen_;
  int registered_ = 0;
  int refused_ = 0;
  int postponed_ = 0;
  int row_ = 0;
  bool currentGone_ = false;  // the current record was deleted: row_ is the place it left
  bool started_ = false;
  int counter_ = 0;
  std::string address_;
  sigc::signal<void()> changed_;
  sigc::connection deleted_, restored_;
  sigc::signal<void(const std::string&)> notice_;
  sigc::signal<void(const std::string&)> status_;
  sigc::signal<void(int, const std::string&, WalkAnswer)> answered_;
};

}  // namespace tarvik
