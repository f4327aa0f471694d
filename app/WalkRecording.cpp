/*
 * Ties the walk, the browser and the answer log together for one project. Each answer the walk
 * gets becomes a state in the grid and a line in the log (Record). The page reader, scoped to the
 * walk's site, supplies the catalogue's answer for the log, the walk's question and the status
 * bar. Navigation and the walk both take the password from the profile. States reads the log once,
 * on first use; StartPageHtml reads it again, along with the link checks, to sum up the project
 * for the start page.
 */
#include "app/WalkRecording.h"

#include <glib.h>
#include <glibmm/main.h>

#include <exception>
#include <iostream>

#include "app/DataDirectory.h"
#include "browser/StartPage.h"
#include "catalogue/CatalogueSummary.h"
#include "catalogue/Records.h"
#include "catalogue/RegistrationDate.h"
#include "check/CheckEvidence.h"
#include "profile/ProfileField.h"
#include "text/WebSite.h"

namespace tarvik {

namespace {

std::string LogPath(const Project& project) {
  // g_build_filename joins with the platform's separator. Its string is copied and then freed with
  // g_free.
  gchar* path = g_build_filename(project.DataDir().c_str(), AnswerLog::kFileName, nullptr);
  std::string result = path;
  g_free(path);
  return result;
}

}  // namespace

WalkRecording::WalkRecording(Project& project, SubmissionWalk& walk, BrowserNavigation& navigation,
                             TCppWebBrowser& browser,
                             std::function<void(const std::string&)> failure)
    : project_(project),
      walk_(walk),
      navigation_(navigation),
      failure_(std::move(failure)),
      log_(LogPath(project)),
      reader_(browser),
      states_(project.Base()) {
  // Password reads the profile at each call, so a password edited later is the one used.
  navigation_.SetPassword([this] { return Password(); });
  walk.SetPassword([this] { return Password(); });
  browser.OnMainFrameAddress().connect(
      [this](const Glib::ustring& url, TCppWebBrowser::Reached how) {
        navigation_.CppWebBrowser1MainFrameAddress(url, how);
      });
  walk.signal_answered().connect([this](int number, const std::string& address, WalkAnswer answer) {
    Record(number, address, answer);
  });
  // Only the walk's own site is read: another site's page says nothing about this record.
  reader_.SetScope([this](const std::string& uri) { return OfTheWalkSite(uri); });
  reader_.signal_read().connect([this](const CatalogueAnswer&) { SayAnswer(); });
  // The load's last progress report may come after the answer was read: the answer stays the
  // status bar's text.
  browser.OnProgressChange().connect([this](int, int) {
    // Only one idle callback is pending at a time. While sayAgain_ is connected, further progress
    // reports add none, and with no answer read there is nothing to restore.
    if (!reader_.Answer() || sayAgain_.connected()) return;
    sayAgain_ = Glib::signal_idle().connect([this] {
      SayAnswer();
      // Returning false removes the idle source after this single run.
      return false;
    });
  });
  // A change in the walk drops the read answer, so the next record's question and log line do not
  // inherit it.
  walk.signal_changed().connect([this] { reader_.Forget(); });
  // The question is filled only when an answer has been read; otherwise its fields are left as
  // they are.
  walk.SetReading([this](WalkQuestion& question) {
    if (const auto& answer = reader_.Answer()) {
      question.answerText = answer->Text();
      question.suggested = CatalogueAnswer::Suggested(answer->kind);
    }
  });
  walk.signal_status().connect(
      [this](const std::string& text) { navigation_.CppWebBrowser1Notice(text); });
}

WalkRecording::~WalkRecording() { sayAgain_.disconnect(); }

void WalkRecording::SayAnswer() {
  if (const auto& answer = reader_.Answer()) navigation_.CppWebBrowser1Notice(answer->Text());
}

std::string WalkRecording::Password() const {
  return project_.Texts().Text(ProfileField::PPassword).raw();
}

bool WalkRecording::OfTheWalkSite(const std::string& uri) const {
  // Before the walk starts, or with counter 0, no page belongs to a record.
  if (!walk_.Started() || walk_.Counter() == 0) return false;
  const WebSite page(uri), site(walk_.Address());
  // Only site hosts are compared. The page must be a web page with a non-empty host, so two empty
  // hosts never count as a match.
  return page.IsWeb() && !page.SiteHost().empty() && page.SiteHost() == site.SiteHost();
}

void WalkRecording::Record(int number, const std::string& address, WalkAnswer answer) {
  // kNo maps to postponed, kWontDo to refused, and any other answer to registered.
  AnswerLog::Kind kind = AnswerLog::Kind::kRegistered;
  if (answer == WalkAnswer::kNo) kind = AnswerLog::Kind::kPostponed;
  if (answer == WalkAnswer::kWontDo) kind = AnswerLog::Kind::kRefused;
  // The walk answers the record that stands at `number` now.
  const RecordId id = project_.Base().IdOf(number);
  states_.Answered(id, kind);
  // The grid has the answer already; a log that cannot be written is told, and the walk goes on.
  const auto& read = reader_.Answer();
  const std::string answerClass = read ? CatalogueAnswer::Word(read->kind) : "";
  try {
    log_.Append(id, number, address, kind, std::time(nullptr), answerClass);
  } catch (const std::exception& e) {
    failure_(e.what());
  }
  // Sent only when the reader had an answer; an empty class means none was read.
  if (!answerClass.empty()) answerRead_.emit(id, answerClass);
}

const RowStates& WalkRecording::States() {
  // The log is read only on first use. Later answers reach states_ through Answered in Record.
  if (!statesRead_) {
    statesRead_ = true;
    // A damaged line the start page reports; the grid goes without it.
    states_.Load(log_.Read().entries);
  }
  return states_;
}

std::string WalkRecording::StartPageHtml() const {
  StartPage::Facts facts;
  facts.summary = CatalogueSummary::Of(project_.Base(), RegistrationDate::Today(),
                                       RegistrationDate::LocaleOrder());
  const AnswerLog::Reading answers = log_.Read();
  // Answers are counted only when the log file exists; its notes are printed and shown either way.
  if (answers.exists) facts.summary.CountAnswers(answers.entries);
  for (const auto& note : answers.notes) std::cerr << "tarvik: " << note << std::endl;
  facts.notes = answers.notes;
  const Records records(project_.Base());
  for (const auto& [id, line] :
       CheckEvidence(project_.DataDir() + "/" + CheckEvidence::kFileName).Read()) {
    const int number = project_.Base().RowOf(id);
    // Only records still in the base and marked done count, and a check whose result is the alive
    // word is skipped. For example, done records with the yes, no and alive words give
    // linksChecked 2 and linksPlaced 1.
    if (!records.Has(number) || records.State(number) != RecordState::kDone ||
        line.result == LinkVerdict::Word(Verdict::kAlive))
      continue;
    ++facts.linksChecked;
    // The comparison adds 1 when true and 0 when false.
    facts.linksPlaced += line.result == LinkVerdict::Word(Verdict::kYes);
  }
  facts.dataDir = DataDirectory::Shown(project_.DataDir());
  facts.projectExists = project_.HasProfileFolder();
  return StartPage::Html(facts);
}

}  // namespace tarvik
