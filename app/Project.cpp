/*
 * Ties one data folder's stores together: the constructor hands the folder to each store and
 * routes the keyring's late password answer into the text model. Loading and saving the profile
 * pass each field's text between the profile store and the model through callbacks, so neither of
 * them knows the other.
 */
#include "app/Project.h"

#include <glib.h>

#include "app/WebDataLocation.h"

namespace tarvik {

// The initialisers read the member dataDir_, not the moved-from parameter; dataDir_ is declared
// first, so it is set before them.
Project::Project(std::string dataDir)
    : dataDir_(std::move(dataDir)),
      store_(dataDir_),
      index_(catalogue_),
      passwords_(dataDir_),
      profile_(dataDir_, passwords_),
      accounts_((dataDir_.empty() ? std::string(".") : dataDir_) + "/" +
                CatalogueAccounts::kFileName) {
  profile_.signal_password().connect(
      [this](const Glib::ustring& text) { texts_.Load(ProfileField::PPassword, text); });
}

void Project::LoadCatalogue() {
  store_.SetupGrid(catalogue_);
  store_.LoadCatalogue(catalogue_);
}

void Project::LoadProfile() {
  profile_.LoadProfile(
      [this](ProfileField field, const Glib::ustring& text) { texts_.Load(field, text); });
}

void Project::SaveProfile() {
  profile_.SaveProfile([this](ProfileField field) { return texts_.Text(field); });
  // MarkSaved runs only when SaveProfile returns; if SaveProfile throws, the model still counts as
  // unsaved.
  texts_.MarkSaved();
}

void Project::CloseTimeWork() { store_.CloseTimeWork(catalogue_); }

WebsiteFolders Project::WebFolders() const { return WebDataLocation::For(dataDir_); }

bool Project::HasProfileFolder() const {
  const std::string project = dataDir_ + "/project";
  return g_file_test(project.c_str(), G_FILE_TEST_IS_DIR);
}

}  // namespace tarvik
