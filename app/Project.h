#pragma once

#include <sigc++/signal.h>

#include <string>

#include "browser/WebsiteFolders.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueAccounts.h"
#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/RecordEdits.h"
#include "profile/PasswordStore.h"
#include "profile/ProfileModel.h"
#include "profile/ProfileStore.h"

namespace tarvik {

// One data folder and everything kept for it: the catalogue with its files and index, the
// profile's texts with their files and the keyring's password. It knows no widget; the window
// shows it, and another folder is another Project. The user's settings are the program's
// (ProgramSettings), the same for every folder.
class Project {
 public:
  explicit Project(std::string dataDir);
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  const std::string& DataDir() const { return dataDir_; }
  Catalogue& Base() { return catalogue_; }
  const Catalogue& Base() const { return catalogue_; }
  CatalogueStore& Store() { return store_; }
  CatalogueIndex& Index() { return index_; }
  // The user's corrections of records, with their undo steps for this run.
  RecordEdits& Edits() { return edits_; }
  ProfileStore& Profile() { return profile_; }
  // The keyring entries: the profile's password, and those of catalogues that took another.
  PasswordStore& Passwords() { return passwords_; }
  // The account the user has at each catalogue (its password, when its own, in Passwords()).
  CatalogueAccounts& Accounts() { return accounts_; }
  ProfileModel& Texts() { return texts_; }

  // The catalogue's start-up work: the grid's header, then the files when count.rtf exists.
  void LoadCatalogue();
  // The profile's texts into the model, when project/url.rtf exists; the password follows when
  // the keyring answers.
  void LoadProfile();
  // The model's twelve texts into the files and the keyring; afterwards nothing is unsaved.
  void SaveProfile();
  // At close: declined rows back to pending, then the catalogue files.
  void CloseTimeWork();

  // Where the main browser keeps this folder's cookies and site data: outside the folder.
  WebsiteFolders WebFolders() const;

  // Whether the folder has its project/ folder (the profile needs one).
  bool HasProfileFolder() const;

 private:
  std::string dataDir_;
  Catalogue catalogue_;
  CatalogueStore store_;
  CatalogueIndex index_;
  RecordEdits edits_{catalogue_, store_};
  PasswordStore passwords_;
  ProfileStore profile_;
  ProfileModel texts_;
  CatalogueAccounts accounts_;
};

}  // namespace tarvik
