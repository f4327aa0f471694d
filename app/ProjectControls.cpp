/*
 * Carries out what the «Проект» box asks for and the project actions behind it. A choice arrives
 * through the chooser's signal, runs inside HandlerGuard, so a thrown error is shown on the
 * window, and is sent on to Open, MakeNew or OpenFolder. Each of these ends in Open, which calls
 * the frame's open_ callback. Only when that callback accepts does Shown reload the list, show the
 * project in the box, remember it as the last one and ask about a shared keyring entry. current_
 * yields the project that is open at the time of the call, never one stored here.
 */
#include "app/ProjectControls.h"

#include <gtkmm/filechooserdialog.h>

#include <algorithm>
#include <stdexcept>

#include "app/CopiedFolder.h"
#include "app/CopiedFolderQuestion.h"
#include "app/FailureDisplay.h"
#include "app/NewProject.h"
#include "app/NewProjectDialog.h"
#include "app/Project.h"
#include "app/ShareCatalogues.h"
#include "app/ShareCataloguesDialog.h"
#include "text/HandlerGuard.h"

namespace tarvik {

ProjectControls::ProjectControls(Gtk::Window& window, ProjectChooser& chooser, ProjectList& list,
                                 std::function<bool(const std::string&)> open,
                                 std::function<Project&()> current)
    : window_(window),
      chooser_(chooser),
      list_(list),
      open_(std::move(open)),
      current_(std::move(current)) {
  chooser_.signal_chosen().connect(
      [this](ProjectChooser::Choice choice, const std::string& folder) {
        HandlerGuard::Run([this](const std::string& message) { Fail(message); },
                          [&] { Chosen(choice, folder); });
      });
}

void ProjectControls::Fail(const std::string& message) { FailureDisplay::Show(&window_, message); }

void ProjectControls::Chosen(ProjectChooser::Choice choice, const std::string& folder) {
  switch (choice) {
    case ProjectChooser::Choice::kProject:
      Open(folder);
      return;
    case ProjectChooser::Choice::kNewProject:
      MakeNew();
      return;
    case ProjectChooser::Choice::kOpenFolder:
      OpenFolder();
      return;
  }
}

void ProjectControls::Open(const std::string& folder) {
  // When open_ returns false the user stayed, and the box already shows the old project again.
  if (open_(folder)) Shown(folder, true);
}

void ProjectControls::Shown(const std::string& folder, bool chosen) {
  // Reload comes first, so a project just made or joined has its row when the box is filled.
  list_.Reload();
  chooser_.Show(list_, folder);
  try {
    list_.SetLast(folder);
  } catch (const std::runtime_error& e) {
    // At start-up the window has told of a settings file that does not read; the project the
    // user chooses is told when it cannot be remembered.
    if (chosen) Fail(e.what());
  }
  // Runs even when the folder could not be remembered as the last one.
  AskAboutCopy(folder);
}

void ProjectControls::AskAboutCopy(const std::string& folder) {
  const ProjectEntry* other = CopiedFolder::SharesWith(list_, folder);
  if (!other) return;
  const std::string own = ProjectList::Canonical(folder);
  // Folders are kept in their canonical spelling, so `own` is compared in that form.
  std::vector<std::string> kept = list_.Settings().SharedKeyrings();
  // Asked once: a folder whose owner chose to keep sharing is not asked again.
  if (std::find(kept.begin(), kept.end(), own) != kept.end()) return;
  if (CopiedFolderQuestion::Ask(window_, ProjectList::ShownName(*other)) ==
      CopiedFolderQuestion::Answer::kOwnEntry) {
    // Taking an own entry is not recorded, so the folder is not kept on the list of shared
    // keyrings.
    CopiedFolder::GiveOwnEntry(folder);
    return;
  }
  // Keeping the shared entry is recorded, and the check above then skips the question on later
  // opens.
  kept.push_back(own);
  list_.Settings().SetSharedKeyrings(kept);
}

void ProjectControls::MakeNew() {
  std::string made;
  NewProjectDialog dialog(window_, [this, &made](const NewProjectDialog::Values& values) {
    Project& current = current_();
    NewProject::Request request{values.name, values.address};
    if (values.takeCatalogues) request.catalogues = &current.Base();
    if (values.takeOwner) request.owner = &current.Texts();
    try {
      // `made` is set only on success; the callback returns the error's text, or an empty string
      // when the project was made.
      made = NewProject::Create(list_, request);
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string();
  });
  // Opens the new folder only when the dialog reports that the project was made.
  if (dialog.Ask()) Open(made);
}

void ProjectControls::OpenFolder() {
  Gtk::FileChooserDialog dialog(window_, "Открыть папку проекта",
                                Gtk::FILE_CHOOSER_ACTION_SELECT_FOLDER);
  dialog.add_button("Отмена", Gtk::RESPONSE_CANCEL);
  dialog.add_button("_Открыть", Gtk::RESPONSE_OK);
  dialog.set_default_response(Gtk::RESPONSE_OK);
  if (dialog.run() != Gtk::RESPONSE_OK) return;
  const std::string folder = dialog.get_filename();
  // The dialog is hidden before the switch, which may show dialogs of its own.
  dialog.hide();
  if (folder.empty()) return;
  // Join may throw when the settings cannot be written; the guard around Chosen shows that
  // message, and Open is not reached.
  list_.Join(folder);
  Open(folder);
}

void ProjectControls::TakeCatalogues() {
  Project& current = current_();
  ShareCataloguesDialog dialog(window_, list_, current.DataDir());
  const std::string other = dialog.Ask();
  if (other.empty()) return;
  const ShareCatalogues::Result result =
      ShareCatalogues::Take(current.Base(), current.Index(), other,
                            [&current] { current.Store().SaveCatalogue(current.Base()); });
  FailureDisplay::Inform(&window_, ShareCatalogues::ReportText(result));
}

}  // namespace tarvik
