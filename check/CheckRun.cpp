#include "check/CheckRun.h"

#include <glibmm/main.h>

#include <stdexcept>

#include "catalogue/Records.h"
#include "catalogue/RegistrationDate.h"
#include "check/CheckEvidence.h"
#include "check/CheckText.h"
#include "text/AnsiCodec.h"
#include "text/TextRules.h"

namespace tarvik {

CheckRun::CheckRun(Catalogue& catalogue, CatalogueStore& store, const ProjectSite& project,
                   CheckOptions options)
    : catalogue_(catalogue), store_(store), check_(project, std::move(options)) {
  check_.signal_site_done().connect(sigc::mem_fun(*this, &CheckRun::SiteDone));
  check_.signal_finished().connect(sigc::mem_fun(*this, &CheckRun::Ended));
}

void CheckRun::Start(const std::vector<int>& numbers) {
  const Records records(catalogue_);
  findings_.clear();
  failure_.clear();
  pending_.clear();
  startedAs_.clear();
  std::vector<CheckItem> items;
  for (const int number : numbers) {
    if (!records.Has(number)) continue;
    const Record record = records.At(number);
    const bool pending = record.state != RecordState::kDone;
    const RecordId id = catalogue_.IdOf(number);
    startedAs_[number] = id;
    if (pending) pending_.insert(id);
    items.push_back({number, std::string(TextRules::Trim(AnsiCodec::ToUtf8(record.address))),
                     AnsiCodec::ToUtf8(record.notes), pending});
  }
  check_.Start(std::move(items));
}

void CheckRun::SiteDone(const SiteFinding& finding) {
  SiteFinding found = finding;
  const auto started = startedAs_.find(finding.number);
  found.id = started == startedAs_.end() ? 0 : started->second;
  found.number = catalogue_.RowOf(found.id);
  findings_.push_back(found);
  siteDone_.emit(found);
}

void CheckRun::Cancel() { check_.Cancel(); }

void CheckRun::Wait() {
  if (!Running()) return;
  const Glib::RefPtr<Glib::MainLoop> loop = Glib::MainLoop::create();
  const sigc::connection ended = finished_.connect([loop](bool) { loop->quit(); });
  loop->run();
}

void CheckRun::Ended(bool cancelled) {
  // A list's records being saved on a worker thread refuse every change until the save, and
  // whatever undoes a stopped one, have ended: the findings wait for that rather than be lost.
  if (catalogue_.Saving()) {
    waitingForSave_ = catalogue_.signal_saving_ended().connect(
        sigc::bind(sigc::mem_fun(*this, &CheckRun::SaveEnded), cancelled));
    return;
  }
  try {
    Write();
  } catch (const std::exception& e) {
    failure_ = e.what();
  }
  finished_.emit(cancelled);
}

void CheckRun::SaveEnded(bool cancelled) {
  // The save's owner may still be taking a stopped save's records back in this same callback.
  waitingForSave_.disconnect();
  waitingForSave_ = Glib::signal_idle().connect(
      sigc::bind(sigc::mem_fun(*this, &CheckRun::EndAfterSave), cancelled));
}

bool CheckRun::EndAfterSave(bool cancelled) {
  waitingForSave_.disconnect();
  Ended(cancelled);  // waits again when another save has begun meanwhile
  return false;
}

void CheckRun::Write() {
  if (findings_.empty()) return;
  const std::string day = RegistrationDate::TodayCell();
  bool changed = false;
  for (SiteFinding& finding : findings_) {
    // Where the record stands now: records before it may have gone or come back since.
    finding.number = catalogue_.RowOf(finding.id);
    if (finding.number < 1 || pending_.count(finding.id)) continue;
    // A cell the user wrote keeps the user's text; the finding is in the evidence file.
    if (!LinkVerdict::MayWrite(catalogue_.Cell(Catalogue::kAnswer, finding.number))) continue;
    catalogue_.SetCell(Catalogue::kAnswer, finding.number, LinkVerdict::Cell(finding.verdict, day));
    changed = true;
  }
  // Each file is replaced whole: a kill leaves it as before or as after.
  CheckEvidence(store_.DataDir() + "/" + CheckEvidence::kFileName).Merge(findings_, &catalogue_);
  if (changed) store_.SaveCatalogue(catalogue_);
}

std::string CheckRun::Line(const SiteFinding& finding) {
  // What a site sent never reaches the terminal raw.
  return std::to_string(finding.number) + "\t" + CheckText::Printable(finding.address) + "\t" +
         LinkVerdict::Word(finding.verdict) + "\t" + CheckText::Printable(finding.where) + "\t" +
         std::to_string(finding.status);
}

std::string CheckRun::Summary(const std::vector<SiteFinding>& findings, int total) {
  const Verdict order[] = {Verdict::kYes, Verdict::kNofollow,    Verdict::kRedirect,
                           Verdict::kNo,  Verdict::kUnreachable, Verdict::kAlive};
  std::string text =
      "проверено " + std::to_string(findings.size()) + " из " + std::to_string(total) + ":";
  bool first = true;
  for (const Verdict verdict : order) {
    int count = 0;
    for (const SiteFinding& finding : findings) count += finding.verdict == verdict;
    text +=
        std::string(first ? " " : ", ") + LinkVerdict::Word(verdict) + " " + std::to_string(count);
    first = false;
  }
  return text;
}

}  // namespace tarvik
