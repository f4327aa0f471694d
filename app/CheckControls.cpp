/*
 * Drives the site check from the catalogue page through a bar above the grid. The bar holds the
 * button, a progress bar and Cancel shown only during a run, the skip option, and the latest
 * finding. Start builds a CheckRun over the grid's shown records, and its signals update the
 * progress and the found count. When the run finishes, the evidence is reread from the data
 * folder; it feeds the answer column's tooltips and decides which records the submission walk
 * passes over while skipping is on.
 */
#include "app/CheckControls.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>

#include "app/FailureDisplay.h"
#include "app/WindowKeys.h"
#include "browser/AccessibleName.h"
#include "browser/SubmissionWalk.h"
#include "catalogue/CatalogueView.h"
#include "profile/ProfileField.h"

namespace tarvik {

CheckControls::CheckControls(Gtk::Window& owner, Gtk::Box& gridColumn, CatalogueView& view,
                             SubmissionWalk& walk, Project& project,
                             const ProgramSettings& settings, WindowKeys& keys)
    : view_(view),
      project_(project),
      showFailure_([&owner](const std::string& message) { FailureDisplay::Show(&owner, message); }),
      settings_(settings) {
  checkButton.set_label("Про_верить");
  checkButton.set_use_underline(true);
  checkButton.set_tooltip_text(
      "Проверить сайты каталога (Ctrl+Shift+K): живы ли они и поставили ли ссылку на проект");
  checkProgress.set_show_text(true);
  checkProgress.set_text("");
  checkProgress.set_valign(Gtk::ALIGN_CENTER);
  checkFound.set_xalign(0);
  checkFound.set_ellipsize(Pango::ELLIPSIZE_END);
  checkCancel.set_label("Отмена");
  checkBar.set_border_width(2);
  checkBar.pack_start(checkButton, Gtk::PACK_SHRINK);
  checkBar.pack_start(checkProgress, Gtk::PACK_SHRINK);
  checkBar.pack_start(checkCancel, Gtk::PACK_SHRINK);
  checkSkip.set_label("Пропускать _недоступные");
  checkSkip.set_use_underline(true);
  checkSkip.set_tooltip_text(
      "Кнопка обхода пропускает ещё не пройденные сайты, которые при проверке не ответили");
  // Load must come before SkipUnreachable is read, so the box starts from the stored choice.
  settings_.Load();
  checkSkip.set_active(settings_.SkipUnreachable());
  checkBar.pack_start(checkSkip, Gtk::PACK_SHRINK);
  checkBar.pack_start(checkFound, Gtk::PACK_EXPAND_WIDGET);
  checkBar.show_all_children();
  // no_show_all keeps a show_all on a parent from revealing the progress bar and Cancel between
  // runs; only Start shows them.
  checkProgress.set_no_show_all(true);
  checkCancel.set_no_show_all(true);
  checkProgress.hide();
  checkCancel.hide();
  gridColumn.pack_start(checkBar, Gtk::PACK_SHRINK);
  // Index 0 puts the bar first in the column, above the bars packed before it.
  gridColumn.reorder_child(checkBar, 0);

  AccessibleName::Set(checkButton, "Проверить сайты каталога");
  AccessibleName::Set(checkCancel, "Отменить проверку сайтов");
  AccessibleName::Set(checkProgress, "Ход проверки сайтов");
  checkSkip.get_accessible()->set_name("Пропускать недоступные сайты при обходе");
  checkFound.get_accessible()->set_name("Найдено при проверке");

  clicked_ = checkButton.signal_clicked().connect(
      [this] { HandlerGuard::Run(showFailure_, [this] { Start(); }); });
  cancelled_ = checkCancel.signal_clicked().connect([this] { Cancel(); });
  skipToggled_ = checkSkip.signal_toggled().connect([this] {
    HandlerGuard::Run(showFailure_,
                      [this] { settings_.SetSkipUnreachable(checkSkip.get_active()); });
  });
  Gtk::TreeView& base = view_.View();
  base.set_has_tooltip(true);
  tooltip_ = base.signal_query_tooltip().connect(sigc::mem_fun(*this, &CheckControls::Tooltip));
  // The key acts only while the bar is mapped, and goes through the button so it runs the same
  // guarded Start.
  keys.Add({GDK_KEY_k, WindowKeys::kCtrlShift, [this] { return checkBar.get_mapped(); },
            [this] {
              checkButton.clicked();
              return true;
            }});
  walk.SetPassOver([this](int number) { return PassOver(number); });
  ReadEvidence();
}

CheckControls::~CheckControls() {
  clicked_.disconnect();
  cancelled_.disconnect();
  tooltip_.disconnect();
  // drop_ is cut so a pending idle handler cannot reset run_ after this object is gone.
  drop_.disconnect();
  skipToggled_.disconnect();
  run_.reset();
}

// True only with the option on and the record's recorded result being the unreachable word;
// records never checked are not passed over.
bool CheckControls::PassOver(int number) const {
  if (!checkSkip.get_active()) return false;
  const auto line = evidence_.find(project_.Base().IdOf(number));
  return line != evidence_.end() && line->second.result == LinkVerdict::Word(Verdict::kUnreachable);
}

void CheckControls::ReadEvidence() {
  evidence_ = CheckEvidence(project_.DataDir() + "/" + CheckEvidence::kFileName).Read();
  if (!followUnreachable_) return;
  // The ids whose last result was unreachable go to the follower, when one is set.
  std::set<RecordId> unreachable;
  for (const auto& [id, line] : evidence_)
    if (line.result == LinkVerdict::Word(Verdict::kUnreachable)) unreachable.insert(id);
  followUnreachable_(std::move(unreachable));
}

void CheckControls::FollowUnreachable(std::function<void(std::set<RecordId>)> follow) {
  followUnreachable_ = std::move(follow);
  // Read again so the new follower gets the current set at once.
  ReadEvidence();
}

void CheckControls::Start() {
  if (Running()) return;
  site_ = std::make_unique<ProjectSite>(project_.Texts().Text(ProfileField::PURL).raw(),
                                        project_.Texts().Text(ProfileField::PName).raw());
  if (!site_->Valid()) {
    showFailure_(
        "Сначала впишите на странице «Проект» адрес проекта («URL проекта»): "
        "проверка ищет ссылки на него");
    return;
  }
  // The records of the grid's view, in its order.
  std::vector<int> numbers;
  const Glib::RefPtr<CatalogueModel>& model = view_.Model();
  for (const auto& row : model->children()) {
    const int grid = model->GridRow(row);
    // Grid rows 1 to RowCount() - 2 are taken in the view's order: a filtered view showing rows 5
    // then 2 checks 5 first.
    if (grid >= 1 && grid < project_.Base().RowCount() - 1) numbers.push_back(grid);
  }
  // A drop still pending from the last run is cut, so it cannot reset the run about to be made.
  drop_.disconnect();
  run_ = std::make_unique<CheckRun>(project_.Base(), project_.Store(), *site_);
  run_->signal_progress().connect(sigc::mem_fun(*this, &CheckControls::Progress));
  run_->signal_site_done().connect(sigc::mem_fun(*this, &CheckControls::SiteDone));
  run_->signal_finished().connect(sigc::mem_fun(*this, &CheckControls::Finished));
  placed_ = 0;
  total_ = static_cast<int>(numbers.size());
  checkButton.set_sensitive(false);
  checkProgress.set_fraction(0);
  checkProgress.set_text("проверено 0 из " + std::to_string(numbers.size()));
  checkProgress.show();
  checkCancel.show();
  checkFound.set_text("");
  run_->Start(numbers);
}

void CheckControls::Cancel() {
  if (Running()) run_->Cancel();
}

bool CheckControls::EndForClose() {
  if (!Running()) return true;
  // The findings are written before Cancel returns, unless a list's records are being saved:
  // then they are written after that save, so the window stays until then.
  run_->Cancel();
  // A run still going after Cancel means a save is under way, so closing is refused. Otherwise
  // closing goes on only if the findings were written.
  if (run_->Running()) {
    showFailure_(Catalogue::kSavingRefusal);
    return false;
  }
  return run_->Failure().empty();
}

void CheckControls::Progress(int ended, int total) {
  // An empty run shows a full bar; 3 ended of 12 gives 0.25.
  checkProgress.set_fraction(total ? static_cast<double>(ended) / total : 1.0);
  checkProgress.set_text("проверено " + std::to_string(ended) + " из " + std::to_string(total));
}

void CheckControls::SiteDone(const SiteFinding& finding) {
  placed_ += finding.verdict == Verdict::kYes;
  checkFound.set_text("ссылку поставили: " + std::to_string(placed_) + "; №" +
                      std::to_string(finding.number) + " — " + LinkVerdict::Word(finding.verdict));
}

void CheckControls::Finished(bool cancelled) {
  // A copy, since the message is shown after the reset of run_ has been scheduled.
  const std::string failure = run_->Failure();
  checkFound.set_text((cancelled ? "Проверка отменена, " : "") +
                      CheckRun::Summary(run_->Findings(), total_));
  checkButton.set_sensitive(true);
  checkCancel.hide();
  checkProgress.hide();
  // Rereading lets the tooltips and the skip test see this run's results before the grid redraws
  // its states.
  ReadEvidence();
  view_.StatesChanged();
  finished_.emit();
  // The run is still emitting: it goes once its signal has returned.
  drop_ = Glib::signal_idle().connect([this] {
    run_.reset();
    return false;
  });
  if (!failure.empty()) showFailure_(failure);
}

bool CheckControls::Tooltip(int x, int y, bool keyboard,
                            const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
  Gtk::TreeView& base = view_.View();
  Gtk::TreeModel::Path path;
  Gtk::TreeViewColumn* column = nullptr;
  // From the keyboard the cursor's cell is used; otherwise the cell under the pointer, after the
  // conversion to bin-window coordinates.
  if (keyboard) {
    base.get_cursor(path, column);
  } else {
    int bx = 0, by = 0, cellX = 0, cellY = 0;
    base.convert_widget_to_bin_window_coords(x, y, bx, by);
    if (!base.get_path_at_pos(bx, by, path, column, cellX, cellY)) return false;
  }
  // Only the answer column of a record with a recorded line gets a tooltip.
  if (path.empty() || !column || column != base.get_column(Catalogue::kAnswer)) return false;
  const auto iter = view_.Model()->get_iter(path);
  const auto line = evidence_.find(project_.Base().IdOf(view_.Model()->GridRow(iter)));
  if (line == evidence_.end()) return false;
  tooltip->set_text(CheckEvidence::Describe(line->second));
  base.set_tooltip_cell(tooltip, &path, column, nullptr);
  return true;
}

}  // namespace tarvik
