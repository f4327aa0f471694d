#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/window.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/Project.h"
#include "check/CheckEvidence.h"
#include "check/CheckRun.h"
#include "check/CheckSettings.h"
#include "text/HandlerGuard.h"

namespace tarvik {

class CatalogueView;
class SubmissionWalk;
class WindowKeys;

// "Проверить" above the grid: the records of the grid's current view looked at on the web while
// the window stays in use, a progress bar «проверено N из M», what was found so far, "Отмена";
// the evidence of a record as the tooltip of its column "Ссылку поставили?".
class CheckControls {
 public:
  // Its bar goes at the top of `gridColumn`; its key (Ctrl+Shift+K, by the key's place) into the
  // window's table, for while the bar is on screen. «Пропускать недоступные» is kept in `settings`.
  CheckControls(Gtk::Window& owner, Gtk::Box& gridColumn, CatalogueView& view, SubmissionWalk& walk,
                Project& project, const ProgramSettings& settings, WindowKeys& keys);
  ~CheckControls();
  CheckControls(const CheckControls&) = delete;
  CheckControls& operator=(const CheckControls&) = delete;

  // The button's work, for it and for its key.
  void Start();
  void Cancel();
  // For the window's close: a check under way ends as by "Отмена", what it found saved; false
  // when that could not be written (the user has been told), and the window should stay.
  bool EndForClose();
  bool Running() const { return run_ && run_->Running(); }
  // Whether the walk passes over pending record `number`: «Пропускать недоступные» is on and
  // the last check found its site unreachable.
  bool PassOver(int number) const;
  // Told after each check ended, its findings written.
  sigc::signal<void()>& signal_finished() { return finished_; }
  // Told, now and after each check, of the records whose sites the last check found unreachable.
  void FollowUnreachable(std::function<void(std::set<RecordId>)> follow);

  Gtk::Box checkBar{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Button checkButton;
  Gtk::ProgressBar checkProgress;
  Gtk::Label checkFound;
  Gtk::Button checkCancel;
  Gtk::CheckButton checkSkip;  // «Пропускать недоступные»

 private:
  void Progress(int ended, int total);
  void SiteDone(const SiteFinding& finding);
  void Finished(bool cancelled);
  bool Tooltip(int x, int y, bool keyboard, const Glib::RefPtr<Gtk::Tooltip>& tooltip);
  void ReadEvidence();

  CatalogueView& view_;
  Project& project_;
  HandlerGuard::Show showFailure_;
  std::unique_ptr<ProjectSite> site_;
  std::unique_ptr<CheckRun> run_;
  std::map<RecordId, CheckEvidence::Line> evidence_;
  std::function<void(std::set<RecordId>)> followUnreachable_;
  CheckSettings settings_;
  int placed_ = 0;  // «да» so far in this run
  int total_ = 0;
  sigc::signal<void()> finished_;
  sigc::connection clicked_, cancelled_, tooltip_, drop_, skipToggled_;
};

}  // namespace tarvik
