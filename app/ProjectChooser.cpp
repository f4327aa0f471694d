/*
 * Fills the «Проект» combo box from a ProjectList and turns the user's pick into the chosen_
 * signal. folders_ holds each project row's folder by row index, and two action rows follow it.
 * current_ is the row of the shown project. filling_ silences Changed while Show or Changed itself
 * sets the box.
 */
#include "app/ProjectChooser.h"

#include "browser/AccessibleName.h"

namespace tarvik {

const char* const ProjectChooser::kNewProject = "Новый проект…";
const char* const ProjectChooser::kOpenFolder = "Открыть папку…";

ProjectChooser::ProjectChooser() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6) {
  projectLabel.set_text_with_mnemonic("Пр_оект:");
  pack_start(projectLabel, Gtk::PACK_SHRINK);
  pack_start(projectBox, Gtk::PACK_EXPAND_WIDGET);
  AccessibleName::Caption(projectLabel, projectBox, "Проект");
  projectBox.signal_changed().connect(sigc::mem_fun(*this, &ProjectChooser::Changed));
}

void ProjectChooser::Show(const ProjectList& list, const std::string& folder) {
  filling_ = true;
  projectBox.remove_all();
  folders_.clear();
  current_ = -1;
  const ProjectEntry* shown = list.FindFolder(folder);
  for (const ProjectEntry& entry : list.Entries()) {
    // Rows are matched by the entry FindFolder returned, so another spelling of the same folder
    // still marks its row.
    if (shown && entry.folder == shown->folder) current_ = static_cast<int>(folders_.size());
    projectBox.append(ProjectList::ShownName(entry));
    folders_.push_back(entry.folder);
  }
  // A folder given on the command line is shown even while it is no project of the list.
  if (current_ < 0) {
    current_ = static_cast<int>(folders_.size());
    // The extra row is named from the folder's canonical path, standing in for a list entry.
    projectBox.append(ProjectList::ShownName({ProjectList::Canonical(folder), folder}));
    folders_.push_back(folder);
  }
  projectBox.append(kNewProject);
  projectBox.append(kOpenFolder);
  projectBox.set_active(current_);
  filling_ = false;
}

void ProjectChooser::Changed() {
  if (filling_) return;
  const int row = projectBox.get_active_row_number();
  if (row < 0 || row == current_) return;
  const int count = static_cast<int>(folders_.size());
  // Back to the current project first: the switch may be refused or cancelled.
  filling_ = true;
  projectBox.set_active(current_);
  filling_ = false;
  if (row < count) {
    chosen_.emit(Choice::kProject, folders_[row]);
  } else {
    // With three project rows, row 3 means a new project and row 4 means opening a folder.
    chosen_.emit(row == count ? Choice::kNewProject : Choice::kOpenFolder, std::string());
  }
}

}  // namespace tarvik
