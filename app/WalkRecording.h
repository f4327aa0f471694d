#pragma once

#include <sigc++/signal.h>

#include <functional>
#include <set>
#include <string>

#include "app/Project.h"
#include "browser/AnswerReader.h"
#include "browser/BrowserNavigation.h"
#include "browser/SubmissionWalk.h"
#include "browser/TCppWebBrowser.h"
#include "catalogue/AnswerLog.h"
#include "catalogue/RowStates.h"

namespace tarvik {

// What the walk keeps besides the grid: each answer in the data folder's answer log, addresses
// only as they may be kept (never with the password), the page reached as the dialog's address,
// and the start page's figures counted from the log; what the catalogue's page answered to a form
// of the walk's site, in the status bar at once, in the dialog and beside the answer in the log.
class WalkRecording {
 public:
  WalkRecording(Project& project, SubmissionWalk& walk, BrowserNavigation& navigation,
                TCppWebBrowser& browser, std::function<void(const std::string&)> failure);
  ~WalkRecording();
  WalkRecording(const WalkRecording&) = delete;
  WalkRecording& operator=(const WalkRecording&) = delete;

  // The address the dialog offers: the last page reached by a link, typing or the walk.
  std::string Reached() const { return navigation_.Reached(); }

  // The start page's HTML, with the answers counted from the log when there is one.
  std::string StartPageHtml() const;

  const AnswerLog& Log() const { return log_; }
  const AnswerReader& Reader() const { return reader_; }

  // Each record's state for the grid: the log is read the first time they are asked for (not
  // before the window's first paint), and they keep up with the walk's answers from then on.
  const RowStates& States();
  // The records whose sites the last check of the catalogue found unreachable.
  void MarkUnreachable(std::set<RecordId> ids) { states_.MarkUnreachable(std::move(ids)); }

  // Told after an answer was recorded whose catalogue page was read: the record and the class.
  sigc::signal<void(RecordId, const std::string&)>& signal_answer_read() { return answerRead_; }

 private:
  void Record(int number, const std::string& address, WalkAnswer answer);
  std::string Password() const;
  bool OfTheWalkSite(const std::string& uri) const;
  void SayAnswer();

  Project& project_;
  SubmissionWalk& walk_;
  BrowserNavigation& navigation_;
  std::function<void(const std::string&)> failure_;
  AnswerLog log_;
  AnswerReader reader_;
  RowStates states_;
  bool statesRead_ = false;
  sigc::connection sayAgain_;
  sigc::signal<void(RecordId, const std::string&)> answerRead_;
};

}  // namespace tarvik
