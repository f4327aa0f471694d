#pragma once

#include <sigc++/connection.h>
#include <sigc++/signal.h>
#include <sigc++/trackable.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueStore.h"
#include "check/LinkCheck.h"

namespace tarvik {

// A look at some records of a data folder, from start to the files: the findings go into the
// records' column "Ссылку поставили?" (only a dealt-with record's, and only where the cell holds
// no text of the user's) and into checks.tsv, once, when the look ends or is cancelled.
class CheckRun : public sigc::trackable {
 public:
  CheckRun(Catalogue& catalogue, CatalogueStore& store, const ProjectSite& project,
           CheckOptions options = {});

  // The records to look at, in this order.
  void Start(const std::vector<int>& numbers);
  // Stops; what was found so far is written.
  void Cancel();
  // Runs the main loop until the look has ended (for the command line).
  void Wait();

  // Also while the findings wait for a save of the catalogue under way to end.
  bool Running() const { return check_.Running() || waitingForSave_.connected(); }
  const std::vector<SiteFinding>& Findings() const { return findings_; }
  // Why writing the findings failed, after signal_finished; empty when it did not.
  const std::string& Failure() const { return failure_; }

  // Each record's finding as it ends, under the number the record has then (0 when it was
  // deleted meanwhile).
  sigc::signal<void(const SiteFinding&)>& signal_site_done() { return siteDone_; }
  sigc::signal<void(int, int)>& signal_progress() { return check_.signal_progress(); }
  // After the files are written (or failed to be).
  sigc::signal<void(bool cancelled)>& signal_finished() { return finished_; }

  // One line of the command line's output: number, address, word, where, status, tab-separated.
  static std::string Line(const SiteFinding& finding);
  // "проверено N из M: да A, nofollow B, редирект C, нет D, недоступен E, доступен F".
  static std::string Summary(const std::vector<SiteFinding>& findings, int total);

 private:
  void SiteDone(const SiteFinding& finding);
  void Ended(bool cancelled);
  void SaveEnded(bool cancelled);
  bool EndAfterSave(bool cancelled);
  void Write();

  Catalogue& catalogue_;
  CatalogueStore& store_;
  LinkCheck check_;
  std::vector<SiteFinding> findings_;
  // Records are deleted and restored while the look runs: the look names each by its number as
  // it began, the findings go to the record of that identity wherever it stands at the end.
  std::map<int, RecordId> startedAs_;
  std::set<RecordId> pending_;  // as the look began
  sigc::signal<void(const SiteFinding&)> siteDone_;
  std::string failure_;
  sigc::signal<void(bool)> finished_;
  sigc::connection waitingForSave_;
};

}  // namespace tarvik
